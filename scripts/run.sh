#!/usr/bin/env bash
# Installs the packages, builds and starts Vudovor on its embedded database.
# Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${BUILD_DIR:-build}/bin/Vudovor" "$@"
