# Sourced by the scripts: starts a private Xvfb when no display is set and stops it on exit.
kiv_start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    KIV_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && { trap 'kill $KIV_XVFB_PID 2>/dev/null || true' EXIT; return 0; }
      sleep 0.1
    done
    kill $KIV_XVFB_PID 2>/dev/null || true
  done
  echo "Could not start Xvfb" >&2
  return 1
}
