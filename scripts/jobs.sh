# Sourced by a bash script (scripts/test): runs its steps as jobs, each in a session of its own
# under scripts/session-job, and waits for them in a way a signal ends at once. However the script
# ends (a failed step, Ctrl+C, SIGTERM or SIGHUP to its pid, its output's pipe closed), it asks
# each job it still runs to stop, the way it was ended (SIGINT for Ctrl+C, SIGHUP for a hang-up,
# else SIGTERM), waits for them, and exits with its failure status (130, 143, 129, 141, or the
# failed step's). It signals no process itself; a job that has ended is not asked.
session_job=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/session-job
stops=""    # the jobs' stop FIFOs
started=0
running=()  # "pid fd": the jobs started and not yet waited for, each with its stop FIFO
# Starts "$@" as a job in a session of its own; $! is its pid.
start_job() {
  local fifo="$stops/$((++started))" fd
  mkfifo "$fifo"
  exec {fd}<>"$fifo"
  setsid -w "$session_job" "$fifo" "$@" &
  running+=("$! $fd")
}
# Waits for the job PID; its status is the job's.
wait_job() {
  local pid=$1 rc=0 left=() job
  wait "$pid" || rc=$?
  for job in "${running[@]}"; do
    [ "${job%% *}" = "$pid" ] || left+=("$job")
  done
  running=(${left[@]+"${left[@]}"})
  return "$rc"
}
# Runs "$@" as a job and waits for it.
step() {
  start_job "$@"
  wait_job "$!"
}
stop_jobs() {
  local status=$? job signal=TERM
  trap '' INT TERM HUP PIPE
  case $status in
    130) signal=INT ;;
    129) signal=HUP ;;
  esac
  for job in ${running[@]+"${running[@]}"}; do
    echo "$signal" >&"${job#* }"
  done
  for job in ${running[@]+"${running[@]}"}; do
    wait "${job%% *}" 2>/dev/null || true
  done
  [ -z "$stops" ] || rm -rf "$stops"
  [ "$status" -ne 0 ] && echo "== $0 failed or was ended (status $status); what it ran is stopped" >&2
  exit "$status"
}
trap stop_jobs EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
trap 'exit 141' PIPE
stops=$(mktemp -d "${TMPDIR:-/tmp}/quenlo-jobs.XXXXXX")
