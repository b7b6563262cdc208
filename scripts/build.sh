# Sourced by the scripts that build (scripts/run, scripts/test, scripts/fake,
# .ci/run, fuzz/run and the bench/ scripts) and by tools/regenerate_expected.sh,
# before they do anything: the number of the build's jobs, and ninja with
# nothing of its own on standard output.
#
# WEXOR_JOBS, when set, is the number of jobs of every build these scripts
# run (and of CTest in scripts/test); unset or empty, ninja's default. A value
# that is not one ends the calling script at once, status 2.
build_jobs=()
# The calling script as its folder and name: scripts/run, .ci/run.
caller="${0%/*}"
caller="${caller##*/}/${0##*/}"
jobs_wanted=""
case "${WEXOR_JOBS:-}" in
'') ;;
*[!0-9]*) jobs_wanted="1 or more" ;;
# 010 is ten to ninja and eight to the shell's arithmetic: no leading zero.
0*)
  jobs_wanted="1 or more"
  if [ -n "${WEXOR_JOBS//0/}" ]; then jobs_wanted="written without a leading zero"; fi
  ;;
# ninja takes up to INT_MAX; beyond it, it fails or wraps round to a few jobs.
*)
  if [ "${#WEXOR_JOBS}" -gt 10 ] || [ "$WEXOR_JOBS" -gt 2147483647 ]; then
    jobs_wanted="2147483647 at most (the most ninja takes)"
  fi
  ;;
esac
if [ -n "$jobs_wanted" ]; then
  echo "$caller: WEXOR_JOBS is a number of jobs, $jobs_wanted, not '$WEXOR_JOBS'" >&2
  exit 2
fi
if [ -n "${WEXOR_JOBS:-}" ]; then build_jobs=(-j "$WEXOR_JOBS"); fi

# ninja with the given arguments and the jobs above, everything it says on
# standard error. Quiet or not, it says "ninja: no work to do." on standard
# output when nothing changed: this shell itself (lastpipe), not a further
# program, drops that line. A failed build fails the pipeline with ninja's
# status (pipefail), which ends the calling script (set -e).
ninja_to_stderr() {
  shopt -s lastpipe
  ninja "${build_jobs[@]}" "$@" | while IFS= read -r line || [ -n "$line" ]; do
    [ "$line" = "ninja: no work to do." ] || printf '%s\n' "$line"
  done >&2
}
