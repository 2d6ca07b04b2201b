#!/usr/bin/env bash
# Requests over a 50 ms round trip: the application's start-up with kept tokens to the dashboard and
# its way by the gear to the session list, against the curl tool sending the same requests on one
# connection, both through one relay that delays each chunk 25 ms each way, in front of nginx (TLS 1.3,
# HTTP/2) in front of the development backend. All in one invocation; reported as medians and ratios.
#
# usage: bench/relay/run_relay_bench.sh [-n RUNS] [-v]
#   -n  rounds of each side, after one unrecorded round (default 7)
#   -v  every round's times
#
# The bench's own certificate authority is trusted by appending it to a copy of the system's bundle,
# bind-mounted over /etc/ssl/certs/ca-certificates.crt (the file libcurl reads) in a mount namespace of
# the run's own: nothing outside the run, and nothing in the program, trusts it.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
script=$(realpath "$0")
bin=$repo/build/bin
runs=7 verbose=0
while getopts "n:v" option; do
  case $option in
    n) runs=$OPTARG ;;
    v) verbose=1 ;;
    *) sed -n '7,9p' "$0" >&2; exit 2 ;;
  esac
done
options=(-n "$runs")
((verbose)) && options+=(-v)
bundle=/etc/ssl/certs/ca-certificates.crt
delay_ms=25

for program in corvane-devserver latency_relay relay_flows; do
  [[ -x $bin/$program ]] || { echo "not built: $bin/$program (cmake --build build --target benchmarks)" >&2; exit 2; }
done
for command in nginx curl openssl unshare python3; do
  command -v "$command" >/dev/null || { echo "needs $command (nginx: apt-get install nginx)" >&2; exit 2; }
done

# Root for the mount namespace: in a user namespace nginx cannot give its workers' files to their user, and stops.
if [[ -z ${CORVANE_RELAY_BENCH_NAMESPACE:-} ]]; then
  (($(id -u) == 0)) || { echo "run as root: the bench mounts the trusted certificates in a namespace of its own" >&2; exit 2; }
  CORVANE_RELAY_BENCH_NAMESPACE=1 exec unshare --mount --propagation private "$script" "${options[@]}"
fi

make_certificates() {
  local work=$1
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
    -subj "/CN=relay bench CA" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
    -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' >"$work/server.ext"
  openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 1 \
    -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null
  cat "$bundle" "$work/ca.pem" >"$work/ca-certificates.crt"
}

if [[ -z ${CORVANE_IN_KEYRING_SESSION:-} ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  make_certificates "$work"
  mount --bind "$work/ca-certificates.crt" "$bundle"
  RELAY_BENCH_WORK=$work "$repo/scripts/with-keyring.sh" "$script" "${options[@]}"
  exit
fi

work=$RELAY_BENCH_WORK
storage=corvane-relay-bench
export QT_QPA_PLATFORM=offscreen
children=()
trap 'kill "${children[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# start_listening NAME COMMAND...: starts a server that prints "listening on 127.0.0.1:<port>" and sets port.
start_listening() {
  local name=$1 line fd
  shift
  exec {fd}< <(exec "$@" 2>>"$work/$name.err")
  children+=($!)
  port=""
  while IFS= read -r -t 10 -u "$fd" line; do
    if [[ $line =~ listening\ on\ 127\.0\.0\.1:([0-9]+) ]]; then
      port=${BASH_REMATCH[1]}
      break
    fi
  done
  [[ -n $port ]] || { echo "$name did not start:" >&2; tail -n 20 "$work/$name.err" >&2; exit 1; }
  cat <&"$fd" >/dev/null &
}

start_nginx() {
  local devserver_port=$1 attempt
  tls_port=$(free_port)
  sed -e "s|@WORK@|$work|g" -e "s|@TLS_PORT@|$tls_port|g" -e "s|@DEVSERVER_PORT@|$devserver_port|g" \
    "$repo/bench/relay/nginx.conf" >"$work/nginx.conf"
  nginx -p "$work" -c "$work/nginx.conf" 2>>"$work/nginx.err" &
  children+=($!)
  for ((attempt = 0; attempt < 100; attempt++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$tls_port") 2>/dev/null && return
    sleep 0.05
  done
  echo "nginx did not start:" >&2
  cat "$work/nginx.err" "$work/nginx-error.log" >&2 2>/dev/null
  exit 1
}

# The access token outlives every round: no round refreshes it, so each sends the same requests.
start_listening devserver "$bin/corvane-devserver" --port 0 --db "$work/db/devserver.sqlite" --reset --access-ttl 3600
start_nginx "$port"
start_listening relay "$bin/latency_relay" "$tls_port" "$delay_ms"
url=https://127.0.0.1:$port

"$bin/relay_flows" sign-in "$url" "$storage" >>"$work/app.log" 2>&1 ||
  { echo "signing in failed; the application's log:" >&2; tail -n 20 "$work/app.log" >&2; exit 1; }

# curl_arguments FLOWS_FILE: one transfer per request the application made, with its method, its
# headers and what the transport adds, on one connection.
curl_arguments() {
  local agent format='%{time_total} %{num_connects} %{http_version} %{response_code}\n' first=1
  agent=$(awk -F'\t' '$1 == "agent" { print $2 }' "$1")
  arguments=()
  while IFS=$'\t' read -r -a fields; do
    [[ ${fields[0]} == request ]] || continue
    ((first)) || arguments+=(--next)
    first=0
    arguments+=(-s -o /dev/null -w "$format" -X "${fields[2]}" -A "$agent" -H "Accept:" -H "Accept-Encoding: gzip, deflate")
    for header in "${fields[@]:6}"; do arguments+=(-H "$header"); done
    arguments+=("$url${fields[3]}")
  done <"$1"
}

access_lines() { wc -l <"$work/access.log"; }

# round NAME: the application's flows, then curl's; keeps each side's times and nginx's lines.
round() {
  local name=$1 before middle
  before=$(access_lines)
  # Its log lines share standard output with the records.
  "$bin/relay_flows" flows "$url" "$storage" >"$work/app-$name.out" 2>&1 ||
    { echo "the application's flows failed; its log:" >&2; tail -n 20 "$work/app-$name.out" >&2; exit 1; }
  grep -P '^(agent|request)\t' "$work/app-$name.out" >"$work/app-$name.tsv"
  middle=$(access_lines)
  curl_arguments "$work/app-$name.tsv"
  curl "${arguments[@]}" >"$work/curl-$name.txt"
  sed -n "$((before + 1)),${middle}p" "$work/access.log" >"$work/nginx-app-$name.log"
  sed -n "$((middle + 1)),\$p" "$work/access.log" >"$work/nginx-curl-$name.log"
  same_requests "$name"
}

# Both sides must have sent the same requests with the same headers, as nginx saw them.
same_requests() {
  local name=$1
  if ! cmp -s <(cut -d' ' -f4- "$work/nginx-app-$name.log") <(cut -d' ' -f4- "$work/nginx-curl-$name.log"); then
    echo "round $name: curl did not send what the application sent:" >&2
    diff <(cut -d' ' -f4- "$work/nginx-app-$name.log") <(cut -d' ' -f4- "$work/nginx-curl-$name.log") >&2 || true
    exit 1
  fi
}

round warm-up
for ((i = 1; i <= runs; i++)); do
  round "$i"
  ((verbose)) && paste <(awk -F'\t' '$1 == "request" { print $2, $3, $4, $5 }' "$work/app-$i.tsv") \
    <(awk '{ printf "%.3f\n", $1 * 1000 }' "$work/curl-$i.txt") | sed "s/^/round $i: /"
done

awk -v runs="$runs" -v work="$work" -f "$repo/bench/relay/report.awk" /dev/null
