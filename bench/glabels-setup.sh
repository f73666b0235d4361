#!/usr/bin/env bash
# Installs glabels for the label benchmark's comparison (vudovor_bench_print).
# Not part of the package list CI installs.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! command -v glabels-3-batch >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends glabels
fi
