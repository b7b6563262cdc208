#!/usr/bin/env bash
# Rewrites the expected outputs that the program itself makes and the tests
# compare byte for byte: tests/e2e/testdata/send_metadata_en_US.json, the
# answer to SendMetadata. Run it after changing the command table (a
# command, a flag, a text of either) and read what it says changed before
# committing.
#
#   tools/regenerate_expected.sh
#
# Standard output says, a line each, which commands and flags were added,
# removed or changed (tools/metadata_changes.py), and nothing when the
# answer is unchanged. scripts/run builds the release program first; its
# messages and this script's go to standard error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# WEXOR_JOBS checked here, so that a value refused is refused in this tool's name.
. "$root/scripts/build.sh"
expected="tests/e2e/testdata/send_metadata_en_US.json"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# The answer the host gets when it sets no locale: a home of its own (the
# run creates its configuration there) and no locale or other setting of
# the caller's environment but the build's number of jobs.
env -i HOME="$home" PATH="$PATH" ${WEXOR_JOBS+WEXOR_JOBS="$WEXOR_JOBS"} \
  "$root/scripts/run" SendMetadata >"$home/answer"
if cmp -s "$home/answer" "$root/$expected"; then
  echo "$expected: up to date" >&2
else
  # The answer is one line, which a diff shows changed as a whole.
  if [ -f "$root/$expected" ]; then
    python3 "$root/tools/metadata_changes.py" "$root/$expected" "$home/answer" || true
  fi
  cp "$home/answer" "$root/$expected"
  echo "$expected: rewritten" >&2
fi
