#!/bin/sh
# Makes sure the Wine prefix $1 exists and is initialised, with a 1024x768
# virtual desktop so that windows get Wine's own frame under Xvfb.
prefix="$(realpath -m "$1")"
[ -f "$prefix/.quiz-ready" ] && exit 0
mkdir -p "$prefix"
(
  flock 9
  [ -f "$prefix/.quiz-ready" ] && exit 0
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  wineboot -i >/dev/null 2>&1 || { echo "wineboot failed for $prefix" >&2; exit 1; }
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  wineserver -w  # the registry is on disk before the prefix counts as ready
  touch "$prefix/.quiz-ready"
) 9>"$prefix.lock"
