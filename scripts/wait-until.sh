# Sourced by the scripts that start servers: they wait for a state, never for a time.
# wait_until WHAT LOG PID CMD...
#   Runs CMD until it succeeds while PID (a process the script started) is alive. A busy machine
#   may take long to start a server, so the limit only guards against a hang: WAIT_LIMIT seconds,
#   60 unless set. Returns 1, with LOG shown, when PID ends first or the limit passes.
wait_until() {
  local what=$1 log=$2 pid=$3
  shift 3
  local deadline=$((SECONDS + ${WAIT_LIMIT:-60}))
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$what: the process ended:" >&2
      cat "$log" >&2
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$what: gave up waiting:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep 0.05
  done
}
