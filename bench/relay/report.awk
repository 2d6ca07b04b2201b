# The relay bench's table, from the files of rounds 1 to runs in work: each request's median time on
# each side, where it ran on its connection, and the ratio for those after their connection's first.
function median(values, count,    sorted, i, j, swap) {
  for (i = 1; i <= count; i++) sorted[i] = values[i]
  for (i = 2; i <= count; i++)
    for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) { swap = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = swap }
  return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
}

# Appends "value" to list[key] unless it is there already.
function note(list, key, value) {
  if (index("," list[key] ",", "," value ",") == 0) list[key] = list[key] == "" ? value : list[key] "," value
}

function read_round(round,    file, line, field, k) {
  file = work "/app-" round ".tsv"; k = 0
  while ((getline line < file) > 0) {
    split(line, field, "\t")
    if (field[1] != "request") continue
    k++; flow[k] = field[2]; request[k] = field[3] " " field[4]; app[k, round] = field[5]
  }
  close(file); requests = k
  file = work "/curl-" round ".txt"; k = 0
  while ((getline line < file) > 0) {
    split(line, field, " ")
    k++; baseline[k, round] = field[1] * 1000; note(curl_connects, k, field[2]); note(curl_protocol, k, "HTTP/" field[3])
  }
  close(file)
  file = work "/nginx-app-" round ".log"; k = 0
  while ((getline line < file) > 0) { split(line, field, " "); k++; note(app_position, k, field[2]); note(app_protocol, k, field[3] == "HTTP/2.0" ? "HTTP/2" : field[3]) }
  close(file)
  file = work "/nginx-curl-" round ".log"; k = 0
  while ((getline line < file) > 0) { split(line, field, " "); k++; note(curl_position, k, field[2]) }
  close(file)
}

END {
  for (r = 1; r <= runs; r++) read_round(r)
  printf "rounds: %d of each side; times from a reply's creation to its finished signal (app) and curl's time_total\n", runs
  printf "%-3s %-9s %-22s %-16s %-9s %-9s %10s %10s %7s\n", "#", "flow", "request", "app / curl", "app conn", "curl conn",
    "app ms", "curl ms", "ratio"
  worst = 0
  for (k = 1; k <= requests; k++) {
    for (r = 1; r <= runs; r++) { a[r] = app[k, r]; b[r] = baseline[k, r] }
    am = median(a, runs); bm = median(b, runs)
    reused = app_position[k] != "1" && curl_position[k] != "1"
    ratio = reused ? sprintf("%.2f", am / bm) : "first"
    if (reused && am / bm > worst) worst = am / bm
    printf "%-3d %-9s %-22s %-16s %-9s %-9s %10.1f %10.1f %7s\n", k, flow[k], request[k], app_protocol[k] " / " curl_protocol[k],
      "#" app_position[k], "#" curl_position[k], am, bm, ratio
  }
  printf "app / curl: the protocol nginx saw and the one curl reports; conn: the request's place on its connection\n"
  printf "as nginx counts it; curl's num_connects per request: "
  for (k = 1; k <= requests; k++) printf "%s%s", curl_connects[k], k < requests ? " " : "\n"
  if (worst > 0) printf "worst ratio after a connection's first request: %.2f (goal: at most 1.15)\n", worst
}
