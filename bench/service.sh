# Sourced by the bench scripts: builds the release program and the fake
# service, and starts the fake on loopback with connections kept open and a
# hundred volumes. Sets $build, $work (a temporary folder, removed at exit)
# and $work/config (the host configuration the fake wrote). WEXOR_JOBS, when
# set, is the number of the build's jobs, checked before anything is done
# (scripts/build.sh).

. "$root/scripts/build.sh"
if [ -z "${WEXOR_BENCH_PRIVATE_NET:-}" ] && unshare -rn true 2>/dev/null; then
  export WEXOR_BENCH_PRIVATE_NET=1
  exec unshare -rn sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi

"$root/scripts/setup" >&2
build="$root/build/release"
# The release program as scripts/run builds it, with the test programs for the fake.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWEXOR_TESTS=ON >/dev/null
ninja_to_stderr -C "$build" wexor-iaas wexor-fake-service

work="$(mktemp -d)"
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The three sample volumes and 97 more make the hundred.
"$build/tests/wexor-fake-service" --keep-alive --extra-volumes 97 --write-config "$work/config" \
  2>"$work/service.log" &
service_pid=$!
for _ in $(seq 100); do
  curl -s -o /dev/null http://127.0.0.1:8080/ && break
  sleep 0.1
done
