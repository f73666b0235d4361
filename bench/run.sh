#!/usr/bin/env bash
# Builds the project and runs the benchmarks on generated data (100k and 1M
# customers; the databases are kept in /tmp/vudovor-bench and on the server
# between runs). Pass --sizes 100000 for a quick run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/start-firebird-server.sh
bash scripts/build.sh
bash bench/glabels-setup.sh || echo "glabels not installed: the label benchmark runs without its comparison"
for b in build/bench/vudovor_bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
