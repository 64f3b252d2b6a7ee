#!/usr/bin/env bash
# Times opening and saving a job file of 5,000, 50,000 and 500,000 database sections (Google Benchmark) on a
# Release build; the "BigO" lines give the fitted complexity, which must be N (linear).
# Usage: resgard/core/bench/medir.sh   (BUILD=folder to use another Release build folder; further arguments go
# to the benchmark, e.g. --benchmark_repetitions=3)
set -euo pipefail

fontes=$(cd "$(dirname "$0")/../../.." && pwd)
build=${BUILD:-$fontes/build-bench}
cmake -S "$fontes" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESGARD_TESTES=OFF -DRESGARD_JANELAS=OFF >/dev/null
ninja -C "$build" bench_arquivo_trabalho >/dev/null
exec "$build/resgard/core/bench/bench_arquivo_trabalho" "$@"
