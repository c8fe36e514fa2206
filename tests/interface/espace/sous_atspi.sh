#!/bin/sh
# Runs a test program on a virtual X display with a private D-Bus session and accessibility bus,
# with Qt's AT-SPI bridge forced on: what the program then exposes is what Orca would read.
#   sous_atspi.sh <programme> [arguments…]
set -eu
lanceur=""
for candidat in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidat" ] && lanceur="$candidat" && break
done
[ -n "$lanceur" ] || { echo "at-spi-bus-launcher introuvable" >&2; exit 1; }
export ORVALUNE_ACCES_ACTIF=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh -c '
  "$0" --launch-immediately >/dev/null 2>&1 &
  bus=$!
  statut=0
  "$@" || statut=$?
  kill "$bus" 2>/dev/null || true
  wait "$bus" 2>/dev/null || true
  exit "$statut"' "$lanceur" "$@"
