# Sourced by the benchmark scripts: a private home in a temporary folder with the local sample API
# serving it, both gone when the script exits. Needs `bin` (the build's bin folder) and takes the
# home folder's name prefix as its argument; leaves the home in `home` and the API's address in
# TALLYFERN_API_BASE_URL.
home="$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")"
export TALLYFERN_HOME="$home"
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT

"$bin/sample-api" --port 0 --port-file "$home/api-address" >/dev/null &
server_pid=$!
for _ in $(seq 100); do
    [ -s "$home/api-address" ] && break
    sleep 0.05
done
[ -s "$home/api-address" ] || { echo "the sample API did not start" >&2; exit 1; }
export TALLYFERN_API_BASE_URL="$(cat "$home/api-address")"
