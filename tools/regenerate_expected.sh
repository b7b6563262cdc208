#!/usr/bin/env bash
# Rewrites the expected outputs that the program itself makes and the tests
# compare byte for byte: tests/e2e/testdata/send_metadata_en_US.json, the
# answer to SendMetadata. Run it after changing the command table (a
# command, a flag, a text of either) and read the diff before committing.
#
#   tools/regenerate_expected.sh
#
# scripts/run builds the release program first; its messages and this
# script's go to standard error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
expected="tests/e2e/testdata/send_metadata_en_US.json"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# The answer the host gets when it sets no locale: a home of its own (the
# run creates its configuration there) and no locale or other setting of
# the caller's environment.
env -i HOME="$home" PATH="$PATH" "$root/scripts/run" SendMetadata >"$home/answer"
if cmp -s "$home/answer" "$root/$expected"; then
  echo "$expected: up to date" >&2
else
  cp "$home/answer" "$root/$expected"
  echo "$expected: rewritten" >&2
fi
