# Sourced by a bash script (scripts/test): runs its steps as jobs, each in a session of its own
# under scripts/session-job, and waits for them in a way a signal ends at once.
# Each job watches a pipe whose write end only the script holds. However the script ends (a failed
# step, Ctrl+C, SIGTERM or SIGHUP to its pid, its output's pipe closed), it writes there how it was
# ended (INT for Ctrl+C, HUP for a hang-up, else TERM), waits for its jobs, one being started too
# (never for another child, such as a process substitution it no longer reads), and exits with its
# failure status (130, 143, 129, 141, or the failed step's); a SIGKILL closes the pipes, which the
# jobs take as a hang-up. It signals no process itself, and a job that has ended reads nothing.
# A message it cannot write is dropped.
session_job=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/session-job
opening=     # the folder of the stop pipe being opened
starting=    # while a job is being started: $! before it
stops=()     # the write ends of the stop pipes of the jobs not yet waited for, by their number
stop_of=()   # each such job's stop pipe, by the job's pid
# Starts "$@" as a job in a session of its own; $! is its pid.
start_job() {
  local both reader writer
  # Named before it is made, so a stop from here on removes it, and made without a command
  # substitution: bash 5.2 can lose a signal's trap that comes while it reads one, and exit 2.
  opening=${TMPDIR:-/tmp}/quenlo-job.$$.$SRANDOM
  mkdir -m 700 "$opening"
  mkfifo "$opening/stop"
  # Opened both ways first, so that neither end's open waits for the other.
  exec {both}<>"$opening/stop" {writer}>"$opening/stop" {reader}<"$opening/stop" {both}>&-
  rm -r "$opening"
  opening=
  # Known before the job starts: a signal from here on stops it too.
  stops[writer]=$writer
  starting=${!-none}
  (
    for writer in "${stops[@]}"; do exec {writer}>&-; done
    exec setsid "$session_job" "$reader" "$@"
  ) &
  stop_of[$!]=$writer
  starting=
  exec {reader}<&-
}
# Waits for the job PID; its status is the job's.
wait_job() {
  local pid=$1 rc=0 writer
  wait "$pid" || rc=$?
  writer=${stop_of[pid]}
  unset "stop_of[pid]" "stops[writer]"
  exec {writer}>&-
  return "$rc"
}
# Runs "$@" as a job and waits for it.
step() {
  start_job "$@"
  wait_job "$!"
}
# Writes a line to standard error, or drops it.
say() {
  echo "$@" >&2 2>/dev/null || true
}
stop_jobs() {
  local status=$? writer signal=TERM pid
  set +e
  trap '' INT TERM HUP PIPE
  case $status in
    130) signal=INT ;;
    129) signal=HUP ;;
  esac
  for writer in "${stops[@]}"; do
    echo "$signal" >&"$writer" 2>/dev/null
    exec {writer}>&-
  done
  [ -z "$starting" ] || [ "${!-none}" = "$starting" ] || stop_of[$!]=
  for pid in "${!stop_of[@]}"; do wait "$pid" 2>/dev/null; done
  [ -z "$opening" ] || rm -rf "$opening"
  [ "$status" -eq 0 ] || say "== $0 failed or was ended (status $status); what it ran is stopped"
  exit "$status"
}
trap stop_jobs EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
trap 'exit 141' PIPE
