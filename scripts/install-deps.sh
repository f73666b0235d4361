#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the programs need.
# Used by the README's two commands and by CI, so the list lives only here.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-serialport-dev qt6-charts-dev qt6-multimedia-dev libqt6multimedia6 qt6-tools-dev qt6-tools-dev-tools
  qt6-l10n-tools qt6-qpa-plugins libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libjpeg62-turbo-dev libcurl4-openssl-dev libssl-dev libzip-dev libsodium-dev python3
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-nanum xvfb xauth poppler-utils python3-pyftpdlib
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
# firebird3.0-server asks for a SYSDBA password through debconf; keep it non-interactive.
echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
