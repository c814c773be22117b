#!/bin/sh
# Installs the Debian packages the named steps need, and only those still
# missing; with no step, the build's.
#   sh scripts/install-deps.sh STEP...
#   build     compiler, CMake and the libraries the program links:
#             fontconfig, FreeType, HarfBuzz's subsetter, libdeflate,
#             utf8proc, libcups (with its raster header), zlib, libeditorconfig;
#             and the default fonts
#   test      the build's, GoogleTest, and what the end-to-end tests drive
#             and read with: CUPS, its simulated IPP printer, groff and man,
#             poppler, qpdf, ghostscript, MuPDF's mutool, a monospaced
#             font of CFF outlines (fonts-urw-base35), and the
#             benchmark's peers
#   fuzz      the build's, clang and its fuzzing runtime
#   windows   the build's, the MinGW-w64 cross compiler, wine and
#             GoogleTest's sources for the Windows build
#   package   the build's and what the Debian package check uses:
#             dpkg-dev, file, lintian
set -eu

packages="cmake g++ make pkg-config libfontconfig-dev libfreetype-dev"
packages="$packages libharfbuzz-dev libdeflate-dev"
packages="$packages libutf8proc-dev libcups2-dev libcupsimage2-dev libeditorconfig-dev"
packages="$packages zlib1g-dev fonts-dejavu-core fonts-freefont-ttf"
[ $# -gt 0 ] || set -- build
for step in "$@"; do
  case $step in
    build) ;;
    test)
      packages="$packages libgtest-dev libgmock-dev cups-daemon cups-client cups-ipp-utils"
      packages="$packages dbus avahi-daemon groff-base man-db poppler-utils qpdf ghostscript"
      packages="$packages mupdf-tools git fonts-urw-base35"
      packages="$packages enscript a2ps paps"
      ;;
    fuzz) packages="$packages clang-14 libclang-rt-14-dev" ;;
    windows) packages="$packages g++-mingw-w64-x86-64 wine wine64 googletest" ;;
    package) packages="$packages dpkg-dev file lintian" ;;
    *) echo "usage: $0 [build|test|fuzz|windows|package]..." >&2; exit 2 ;;
  esac
done

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages:$missing (run as root, or install them with apt-get)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing
