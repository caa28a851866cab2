// Windows' sound needs no ALSA, so there is nothing to keep quiet.
#include "backends/sdl/quiet_alsa.h"

void silenceAlsaMessages() {}
