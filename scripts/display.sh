# Sourced by the scripts: starts and stops a private Xvfb display of 1024x768.
start_private_display() {
  local fifo
  fifo="$(mktemp -u)"; mkfifo "$fifo"
  Xvfb -displayfd 7 -screen 0 1024x768x24 -noreset -nolisten tcp 7>"$fifo" >/dev/null 2>&1 &
  QUIZ_XVFB_PID=$!
  local number
  read -r number <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$number"
}
stop_private_display() {
  [ -n "${QUIZ_XVFB_PID:-}" ] && kill "$QUIZ_XVFB_PID" 2>/dev/null || true
}
