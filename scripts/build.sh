# Sourced by scripts/run, scripts/test, scripts/fake and .ci/run: the number
# of the build's jobs, and ninja with nothing of its own on standard output.
#
# WEXOR_JOBS, when set, is the number of jobs of every build these scripts
# run (and of CTest in scripts/test); unset or empty, ninja's default.
build_jobs=()
# The calling script as its folder and name: scripts/run, .ci/run.
caller="${0%/*}"
caller="${caller##*/}/${0##*/}"
case "${WEXOR_JOBS:-}" in
'') ;;
*[!0-9]* | 0*)
  echo "$caller: WEXOR_JOBS is a number of jobs, 1 or more, not '$WEXOR_JOBS'" >&2
  exit 2
  ;;
*) build_jobs=(-j "$WEXOR_JOBS") ;;
esac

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
