# Sourced by a bash script (scripts/test): the check that a build has no warning, neither in this
# run's log nor kept (cmake/keep-warnings) from an earlier build of a file this run builds.
# Files under the project's folder are named from it.
warnings_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Fails when the build named BUILD has a warning, naming where: in this run's log LOG, or kept
# beside a file that an earlier build made in the folder DIR and that this run builds there
# (TARGET…, or all). A warning is named by the source its "FILE:LINE: warning:" names, else by
# the file it was kept beside (the program, for a link warning), else by itself. A list or file
# it cannot read fails it too.
no_warnings() {
  local build=$1 log=$2 dir=$3 graph line file where text i found=() files warned=()
  local -A built=()
  shift 3
  # -t graph shows every file the targets reach, the programs they name included, each path as it
  # is but for \, shown as / (so a kept name is looked up with / for \). -t inputs would leave out
  # a program no other step reads, and quote paths for a shell.
  graph=$(ninja -C "$dir" -t graph "${@:-all}") &&
    mapfile -d '' found < <(cd "$dir" && find . -name '*.warnings' -print0) && wait "$!" ||
    { echo "the $build's outputs in $dir cannot be listed" >&2; exit 1; }
  while IFS= read -r line; do
    if [[ $line =~ ^\"0x[0-9a-f]+\"\ \[label=\"(.*)\"\]$ ]]; then built[${BASH_REMATCH[1]}]=1; fi
  done <<<"$graph"
  # Each file to read, and what a warning in it that names no source was kept beside.
  files=("$log" "")
  for file in "${found[@]}"; do
    file=${file#./}
    where=${file%.warnings}
    if [[ -n ${built[${where//\\//}]-} ]]; then files+=("$dir/$file" "$dir/$where"); fi
  done
  for ((i = 0; i < ${#files[@]}; i += 2)); do
    text=$(sed -e 's/\x1b\[[0-9;]*[mK]//g' -e '/warning:/!d' -- "${files[i]}") ||
      { echo "the $build's warnings cannot be read" >&2; exit 1; }
    while IFS= read -r line; do
      if [[ $line =~ ^(\.\./)*([^ :]+):[0-9]+(:[0-9]+)?:\ warning: ]]; then
        warned+=("${BASH_REMATCH[2]}")
      elif [[ -n $line ]]; then
        warned+=("${files[i + 1]:-$line}")
      fi
    done <<<"$text"
  done
  [ "${#warned[@]}" -gt 0 ] || return 0
  echo "the $build has warnings ($log, and each in a .warnings file beside what it made), in:" >&2
  printf '%s\n' "${warned[@]#"$warnings_root"/}" | sort -u | sed 's/^/  /' >&2
  exit 1
}
