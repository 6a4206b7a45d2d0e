#!/bin/sh
# Runs a command on the X display it was given, or on a private Xvfb when there is none:
# the Coin viewers need a GLX context, which the offscreen platform does not give.
if [ -n "$DISPLAY" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
