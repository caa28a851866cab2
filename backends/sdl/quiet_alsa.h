#pragma once

// Keeps the ALSA library's own error lines (a dozen when there is no sound card) off stderr;
// SDL's error text still says why no device opened. Call before SDL starts its audio.
void silenceAlsaMessages();
