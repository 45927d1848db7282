#!/usr/bin/env bash
# Installs what Velmora needs to build, run and test on Debian 12: quiet when all is present.
# clang with its sanitizer and libFuzzer runtimes, and llvm for readable sanitizer reports,
# serve the test command's sanitizer build and fuzz targets.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git npm
  qt6-base-dev qt6-pdf-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev libxcb1-dev
  zlib1g-dev libssl-dev libcurl4-openssl-dev libplist-dev qtkeychain-qt6-dev libsecret-1-0
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra adwaita-icon-theme
  poppler-utils python3-aiosmtpd python3-icalendar python3-vobject
  xdg-utils zip desktop-file-utils gnome-keyring dbus-x11 openssl python3-gi
  clang libclang-rt-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  # npm is only needed when the machine has none of its own.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
