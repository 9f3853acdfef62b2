# Sourced by the scripts that run Windows programs (bash), with $root and
# $build set: a UTF-8 character set for Wine (wine-locale.sh), the Windows
# tree's Wine prefix, made or brought up to date, and one persistent
# wineserver for the whole run, held under a lock so that two runs on one
# prefix take turns. stop_wine_session ends the server.
start_wine_session() {
  source "$root/scripts/wine-locale.sh"
  export WINEPREFIX="$build/win/wineprefix" WINEDEBUG=-all
  "$root/scripts/wine-prefix.sh" "$WINEPREFIX"
  exec 8>"$WINEPREFIX.session.lock"
  flock 8
  wineserver -w || true
  wineserver -p
  # Let the first process start Wine's services alone: several programs
  # starting together on a fresh server can hang.
  wine cmd /c exit >/dev/null 2>&1 || true
}
stop_wine_session() {
  wineserver -k 2>/dev/null || true
}
