#!/usr/bin/env bash
# Whether a sign-in's answer time tells which accounts exist, and whether password checks hold up
# other requests. Two ratios, each against a baseline taken in the same run:
#   unknown/known  median time of a refused sign-in for an unknown account over one for a known
#                  account with a wrong password (goal: close to 1)
#   busy/idle      longest profile read while four sign-ins are being checked over the longest on
#                  an idle server (goal: close to 1, far below one hash's time)
# and a burst of sixteen simultaneous wrong sign-ins for one account: how many passwords were checked
# (answered 401; goal: no more than the throttle's limit) and how many refused (429).
# usage: bench/devserver/sign_in_timing.sh [BUILD_DIR]   (after scripts/setup.sh)
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d)
server_pid=""
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec {server}< <(exec "$build/bin/corvane-devserver" --port 0 --db "$work/db/devserver.sqlite" --reset)
server_pid=$!
port=""
while IFS= read -r -t 30 -u "$server" line; do
  [[ $line =~ listening\ on\ 127\.0\.0\.1:([0-9]+) ]] && { port=${BASH_REMATCH[1]}; break; }
done
[[ -n $port ]] || { echo "the devserver did not start" >&2; exit 1; }
url=http://127.0.0.1:$port

sign_in() { # login password: prints the seconds the answer took
  curl -s -o /dev/null -w '%{time_total}\n' -H 'Content-Type: application/json' \
    -d "{\"clientId\":\"corvane\",\"username\":\"$1\",\"password\":\"$2\"}" "$url/auth/login"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
longest() { sort -n | tail -1; }

# Below the throttle's limit: four failures per account.
known=$(for login in drvet petowner drvet petowner drvet petowner drvet petowner; do sign_in "$login" wrong; done | median)
unknown=$(for i in 1 2 3 4 5 6 7 8; do sign_in "nobody$i@corvane.test" wrong; done | median)

token=$(curl -s -H 'Content-Type: application/json' \
  -d '{"clientId":"corvane","username":"drvet","password":"VetPassword1"}' "$url/auth/login" |
  sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')
read_profile() { curl -s -o /dev/null -w '%{time_total}\n' -H "Authorization: Bearer $token" "$url/user/profile"; }
idle=$(for i in $(seq 20); do read_profile; done | longest)
# Four sign-ins keep the server hashing for a few hundred milliseconds and leave half its eight worker
# threads free; the reads start once they have reached it.
busy=$(
  for i in 1 2 3 4; do sign_in drvet VetPassword1 >/dev/null & done
  sleep 0.05
  for i in $(seq 20); do read_profile; done | longest
  wait
)
awk -v k="$known" -v u="$unknown" -v i="$idle" -v b="$busy" 'BEGIN {
  printf "refused sign-in, known account   %8.1f ms\n", k * 1000
  printf "refused sign-in, unknown account %8.1f ms   unknown/known %.2f\n", u * 1000, u / k
  printf "longest profile read, idle       %8.1f ms\n", i * 1000
  printf "longest, 4 sign-ins running      %8.1f ms   busy/idle %.2f\n", b * 1000, b / i
}'
burst=$(
  for i in $(seq 16); do
    curl -s -o /dev/null -w '%{http_code}\n' -H 'Content-Type: application/json' \
      -d '{"clientId":"corvane","username":"burst@corvane.test","password":"wrong"}' "$url/auth/login" &
  done
  wait
)
checked=$(grep -c '^401$' <<<"$burst" || true)
refused=$(grep -c '^429$' <<<"$burst" || true)
printf "burst of 16 wrong sign-ins        %d checked (401), %d refused (429), %d other\n" \
  "$checked" "$refused" $((16 - checked - refused))
