#!/bin/sh
# Makes sure the Wine prefix $1 exists, is initialised and has this project's
# settings:
# - a 1024x768 virtual desktop, so that windows get Wine's own frame under Xvfb;
# - no debugger on a crash. Wine starts "winedbg --auto" on an unhandled
#   exception, and with a display winedbg waits on its crash dialog for ever:
#   a crashing test would end only at its timeout. An empty AeDebug command
#   starts nothing, and the process ends at once with the exception's code
#   (0xC0000005, exit status 5, for an access violation) after Wine's one line
#   "Unhandled page fault on read access to ...". ShowCrashDialog off keeps a
#   debugger that comes back (set by hand, say) from waiting too;
# - Tahoma. The player's texts are in the GUI font ("MS Shell Dlg", which
#   Windows maps to Tahoma) and its labels are sized for it. fonts-wine ships
#   tahoma.ttf and tahomabd.ttf in Wine's data folder, but Wine does not load
#   them from there, so a new prefix falls back to the wider DejaVu Sans and
#   clips " Code :" and the version line. Copied into the prefix's
#   drive_c/windows/Fonts they are used.
# The marker file holds the settings' version: a prefix made with older
# settings gets the new ones without being made again.
version=3
prefix="$(realpath -m "$1")"
marker="$prefix/.quiz-ready"

# Copies Tahoma's two files from fonts-wine (dpkg knows where they are, else
# Wine's usual data folder) into the prefix; false when they are not found.
copy_tahoma() {
  fonts="$prefix/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  for file in $({ dpkg -L fonts-wine 2>/dev/null; ls -d /usr/share/wine/fonts/* 2>/dev/null; } |
                grep -E '/tahoma(bd)?\.ttf$'); do
    [ -f "$file" ] && cp -f "$file" "$fonts/"
  done
  [ -f "$fonts/tahoma.ttf" ] && [ -f "$fonts/tahomabd.ttf" ]
}

current() {
  made=""
  [ -f "$marker" ] && read -r made <"$marker"
  [ "$made" = "$version" ]
}

current && exit 0
mkdir -p "$prefix"
(
  flock 9
  current && exit 0
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  fresh=false
  if [ ! -f "$marker" ]; then
    fresh=true
    wineboot -i >/dev/null 2>&1 || { echo "wineboot failed for $prefix" >&2; exit 1; }
  fi
  { wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f &&
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f &&
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  } >/dev/null 2>&1 || { echo "could not write the registry of $prefix" >&2; exit 1; }
  tahoma=true
  copy_tahoma || tahoma=false
  # A new prefix's registry is on disk before the prefix counts as ready. An
  # older one may belong to a test run whose persistent wineserver already
  # holds the new values (and writes them out itself): waiting for that server
  # to end would stall the run.
  if $fresh; then wineserver -w; fi
  # Without Tahoma the prefix works, with the wider font: that is said, and
  # the prefix keeps its older mark, so that its next use tries again.
  if ! $tahoma; then
    echo "Tahoma not found (is fonts-wine installed?): $prefix uses Wine's wider fallback font" >&2
    [ -f "$marker" ] || echo 0 >"$marker"
    exit 0
  fi
  echo "$version" >"$marker"
) 9>"$prefix.lock"
