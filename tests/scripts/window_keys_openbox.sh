#!/usr/bin/env bash
# window_keys.sh with a window manager running: openbox, a small one that does fullscreen as
# the desktop's rules describe it.
# Usage: window_keys_openbox.sh <morvax> <lesen> <sourcedir>
MORVAX_WINDOW_MANAGER=openbox exec bash "$(dirname "$0")/window_keys.sh" "$@"
