#!/usr/bin/env bash
# Fault-injection walk: runs a program once cleanly, then once per failable host call with
# `vuhost run --fail-call N` for N = 1, 2, ... until no step makes an Nth call, several runs
# at a time. A run is a finding when
#  - a step leaves a block or object behind ("step left a problem");
#  - a step that met the injected failure ends with return code 0, says nothing new in the
#    log (no NOTE or WARNING that the clean run's step does not have) and draws another graph
#    than the clean run (its template or render records differ): the failure was passed over
#    without a word;
#  - a step that met the injected failure ends with a non-zero return code and no ERROR in the
#    log after the failure: the step stopped without saying why;
#  - vuhost itself does not end normally (a crash, or a step that never ends).
# Each run writes into a folder of its own; logs are compared with that folder's path taken
# out. A file the program asked for and did not get is no finding (the step said so), also
# when the clean run cannot write it. A program whose clean run fails (a step ends with an
# error code, an ERROR, or vuhost ends with a status above 1) is not walked: the walk says so,
# with the clean run's status and its first ERROR, and counts it as a finding.
# Usage: tools/fault-walk.sh [--lib DIR] [-j N] [BUILD_DIR] [PROGRAM.vu ...]
#   BUILD_DIR   where vuhost was built (default: build); without programs, the examples
#   --lib DIR   folder of the programs' data sets (default: each program's own folder)
#   -j N        runs at a time (default: the number of processors)
# Prints one line per finding and a summary; exits 1 when anything was found.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() { sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"; }
fail() { echo "fault-walk: $*" >&2; exit 2; }

lib=
jobs=$(nproc)
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --lib) [ $# -ge 2 ] || fail "--lib needs a folder"; lib=$2; shift 2 ;;
    --lib=*) lib=${1#--lib=}; shift ;;
    -j) [ $# -ge 2 ] || fail "-j needs a number"; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    -h | --help) usage; exit 0 ;;
    --) shift; args+=("$@"); break ;;
    -*) fail "unknown option $1 (see --help)" ;;
    *) args+=("$1"); shift ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || fail "-j takes a positive number, not '$jobs'"
build=${args[0]:-build}
programs=("${args[@]:1}")
[[ "$build" = /* ]] || build="$top/$build"
vuhost="$build/vuhost"
[ -x "$vuhost" ] || fail "no vuhost in $build (build it first)"
[ ${#programs[@]} -gt 0 ] || programs=("$top"/examples/*.vu)
if [ -n "$lib" ]; then
  [ -d "$lib" ] || fail "no folder $lib"
  lib=$(realpath "$lib")
fi
for program in "${programs[@]}"; do [ -f "$program" ] || fail "no program $program"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Judges the finished runs listed in $dir/batch ("N STATUS" a line) against the clean run,
# prints the findings and removes the runs' folders, so that a long walk keeps little on disk.
judge_batch() {
  local dir=$1 name=$2
  [ -s "$dir/batch" ] || return 0
  awk -v dir="$dir" -v name="$name" '
    # A line the module wrote to say what it did: a note or warning, not one of the host.
    function said(line) { return line ~ /^(NOTE|WARNING):/ && line !~ /^(NOTE: PROCEDURE |(NOTE|WARNING): host: )/ }
    function slurp(path,   text, line, status) {
      text = ""
      while ((status = (getline line < path)) > 0) text = text line "\n"
      close(path)
      return status < 0 ? "\001missing" : text
    }
    function step_of(line,   k) { k = line; sub(/.*\(step /, "", k); sub(/\).*/, "", k); return k }
    # A file the run could not write is not left behind: the step said so (the host counts a
    # file the program asked for and did not get, whoever refused it, and the module warns).
    function left_behind(line) { return line ~ /step left a problem/ && line !~ /could not be written/ }
    BEGIN {
      clean = dir "/0.log"
      while ((getline line < clean) > 0) {
        if (said(line)) lines[++count] = line
        if (line ~ /ended with return code/) { k = step_of(line); for (i = 1; i <= count; i++) known[k, lines[i]] = 1; count = 0 }
      }
      close(clean)
    }
    {
      n = $1; status = $2; run_log = dir "/" n ".log"
      hit = 0; told = 0; problem = ""; count = 0; errors = 0
      while ((getline line < run_log) > 0) {
        if (line ~ /injected failure of call/) { hit = 1; what = line; sub(/.*\(/, "", what); sub(/\)$/, "", what) }
        else if (said(line)) lines[++count] = line
        else if (hit && line ~ /^ERROR:/) errors++
        if (left_behind(line)) problem = problem "; " line
        if (line ~ /ended with return code/) {
          k = step_of(line); code = line; sub(/.*return code /, "", code); sub(/\.$/, "", code)
          for (i = 1; i <= count; i++) if (!((k, lines[i]) in known)) told = 1
          if (problem != "") print name " --fail-call " n ": left behind" problem
          if (hit && code == 0 && !told &&
              (slurp(dir "/" n "/step" k ".template") != slurp(dir "/0/step" k ".template") ||
               slurp(dir "/" n "/step" k ".renders.jsonl") != slurp(dir "/0/step" k ".renders.jsonl")))
            print name " --fail-call " n ": return code 0 after the failure of " what \
                  ", with no note and a graph that differs from the clean run'\''s"
          if (hit && code != 0 && errors == 0)
            print name " --fail-call " n ": return code " code " after the failure of " what ", with no ERROR"
          hit = 0; told = 0; problem = ""; count = 0; errors = 0
        }
      }
      close(run_log)
      if (hit) print name " --fail-call " n ": the step that met the failure of " what " never ended (vuhost status " status ")"
      else if (status > 2) print name " --fail-call " n ": vuhost ended with status " status
    }' "$dir/batch"
  # Folders and logs of the batch's runs go; the clean run stays.
  local n status doomed=()
  while read -r n status; do doomed+=("$dir/$n" "$dir/$n.log" "$dir/$n.status"); done <"$dir/batch"
  rm -rf "${doomed[@]}"
  : >"$dir/batch"
}

# The log of run N as read into $text, with the run's folder taken out: a path the log names
# in it (a file the run could not write) is the same file in every run.
log_of() {
  local n=$1 log=
  read -r -d '' log <"$dir/$n.log"
  text=${log//"$dir/$n/"/}
}

# Starts the run with --fail-call N (N = 0: the clean run) in its folder, in the background.
# The subshell keeps vuhost's status, also that of a crash (a shell does not report a job
# that a signal ended to `wait -n`).
start_run() {
  local n=$1 fail=()
  [ "$n" -eq 0 ] || fail=(--fail-call "$n")
  (
    cd "$dir/$n" && "$vuhost" run "$program" --lib "$data" --out "$dir/$n" "${fail[@]}"
    echo $? >"$dir/$n.status"
  ) >"$dir/$n.log" 2>&1 &
  run_of[$!]=$n
  running=$((running + 1))
}

findings=0
runs=0
batch_size=64
for program in "${programs[@]}"; do
  name=$(basename "$program" .vu)
  data=${lib:-$(dirname "$(realpath "$program")")}
  dir="$work/$name"
  mkdir -p "$dir"
  # Every run reads the clock at the same time, so that names made from it agree with the
  # clean run's. The options go on the first line (after a byte-order mark) to keep the
  # line numbers; a clock the program sets itself still wins.
  sed '1s/^\(\xEF\xBB\xBF\)\{0,1\}/\1options clock='\''2001-02-03 04:05:06'\''; /' "$program" >"$dir/$name.vu"
  program="$dir/$name.vu"
  declare -A run_of=() retried=()
  running=0
  mkdir -p "$dir/0"
  start_run 0
  wait
  run_of=()
  clean_status=
  read -r clean_status <"$dir/0.status"
  log_of 0
  clean_text=$text
  : >"$dir/batch"
  : >"$dir/findings"
  running=0
  next=1      # the next N to start
  stop=0      # the first N no step reached (0: not known yet); no N above it is started
  # Each run is judged against the clean run, which must succeed: a failing step's calls after
  # its failure are never reached (it may be data not found). A clean run whose steps all end
  # with 0 and that has no ERROR is walked, also with status 1 for a file it could not write.
  first_error=$(grep -m 1 '^ERROR:' "$dir/0.log")
  if [ "${clean_status:-9}" != 0 ] &&
    { [ "${clean_status:-9}" -gt 1 ] || [ -n "$first_error" ] ||
      grep -q 'ended with return code [1-9]' "$dir/0.log"; }; then
    [ -n "$first_error" ] || first_error="no ERROR in its log"
    echo "$name.vu: the clean run failed with vuhost status ${clean_status:-unknown}, so the program is not walked: $first_error" >>"$dir/findings"
    stop=1
  fi
  reached=0   # the highest N some step reached
  made=0      # run folders made up to this N, a batch at a time to spare a process per run
  batched=0
  while :; do
    while [ "$stop" -eq 0 ] && [ "$running" -lt "$jobs" ]; do
      if [ "$next" -gt "$made" ]; then
        folders=()
        for ((i = next; i < next + batch_size; i++)); do folders+=("$dir/$i"); done
        mkdir -p "${folders[@]}"
        made=$((next + batch_size - 1))
      fi
      start_run "$next"
      next=$((next + 1))
    done
    [ "$running" -gt 0 ] || break
    pid=
    wait -n -p pid
    n=${run_of[$pid]}
    unset "run_of[$pid]"
    running=$((running - 1))
    runs=$((runs + 1))
    status=
    read -r status <"$dir/$n.status"
    log_of "$n"
    if [[ "$text" == *"injected failure of call $n "* ]]; then
      [ "$n" -gt "$reached" ] && reached=$n
      echo "$n $status" >>"$dir/batch"
      batched=$((batched + 1))
    elif [[ "$text" != "$clean_text" || "$status" != "$clean_status" ]] && [ -z "${retried[$n]:-}" ]; then
      # No step reached call N, so the run should have gone as the clean one did: run it
      # once more, in case it could not start.
      retried[$n]=1
      rm -rf "$dir/$n" && mkdir "$dir/$n"
      start_run "$n"
      continue
    else
      # The calls a step makes before the Nth are those of the clean run: when no step
      # reaches call N, none reaches a later one.
      { [ "$stop" -eq 0 ] || [ "$n" -lt "$stop" ]; } && stop=$n
      [[ "$text" == "$clean_text" && "$status" == "$clean_status" ]] ||
        echo "$name --fail-call $n: no step reached call $n, yet the run did not go as the clean run (vuhost status ${status:-unknown})" >>"$dir/findings"
      rm -rf "$dir/$n" "$dir/$n.log" "$dir/$n.status"
    fi
    if [ "$batched" -ge "$batch_size" ]; then
      judge_batch "$dir" "$name" >>"$dir/findings"
      batched=0
    fi
  done
  unset run_of retried
  judge_batch "$dir" "$name" >>"$dir/findings"
  sort -t' ' -k3,3n "$dir/findings"
  findings=$((findings + $(wc -l <"$dir/findings")))
  echo "== $name.vu: $reached failable calls walked"
  rm -rf "$dir"
done
echo "fault walk: $runs runs, $findings finding(s)"
[ "$findings" -eq 0 ]
