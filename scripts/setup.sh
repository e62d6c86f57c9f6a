#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Idempotent: apt-get runs only for packages that are missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev mold
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # GUI and drawing
  libgtk-3-dev libcairo2-dev libpango1.0-dev libglib2.0-dev
  # the picture step renders our drawings with librsvg
  librsvg2-dev
  # screen capture: the X11 root window and the pointer's picture
  libx11-dev libxfixes-dev
  # image codecs
  libpng-dev libjpeg62-turbo-dev libtiff-dev libopenjp2-7-dev libheif-dev libraw-dev
  # TLS, hashing and the secret store
  libssl-dev libsecret-1-dev
  # fonts
  fonts-dejavu-core fonts-liberation2 fontconfig
  # headless display for GUI tests, and driving it (xdotool, and XTest from inside the tests)
  xvfb xauth openbox x11-xserver-utils x11-xkb-utils xdotool libxtst-dev
  # clipboard targets set and read from outside, file events watched
  xclip inotify-tools
  # load beside the tests, for the cases that must not depend on timing
  stress-ng
  # outside tools the tests check our files with
  imagemagick netpbm pngcheck libjpeg-turbo-progs libtiff-tools libopenjp2-tools libheif-examples
  librsvg2-bin libxml2-utils poppler-utils qpdf unrtf libreoffice-writer-nogui pandoc
  # the internet clients' tests: a local server, a reference client, the trust store
  python3 curl openssl ca-certificates swaks python3-aiosmtpd
  # swaks speaks STARTTLS through these
  libnet-ssleay-perl libio-socket-ssl-perl
  # the signing tests and the stand-in social-network service check signatures with oauthlib
  python3-oauthlib
  # the launch tests trace the programs started, the reveal tests run a private message bus,
  # and the scheduler tests verify their timer units
  strace dbus-daemon systemd
  # components are unpacked with unzip; the desktop entry and document type are checked and registered
  unzip
  desktop-file-utils
  xdg-utils
  shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Some tests run under a decimal-comma locale (de_DE) and a Letter-paper one (en_US).
for loc in de_DE en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q 'install ok installed'; then
      $sudo apt-get update
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends locales
    fi
    $sudo sed -i "s/^# *${loc}.UTF-8 UTF-8/${loc}.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^${loc}.UTF-8 UTF-8" /etc/locale.gen || echo "${loc}.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
done
