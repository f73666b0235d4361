#!/usr/bin/env bash
# Installs the packages, starts the Firebird server on 127.0.0.1, builds and
# runs every test with ctest. The README's test command and CI both run this.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/start-firebird-server.sh
export VUDOVOR_FB_SERVER_PASSWORD_FILE=${VUDOVOR_FB_SERVER_PASSWORD_FILE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/vudovor/fbserver.pw}
export VUDOVOR_FB_SERVER_DATA=${VUDOVOR_FB_SERVER_DATA:-/var/lib/firebird/3.0/data/vudovor-tests}
bash scripts/build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
