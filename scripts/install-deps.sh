#!/bin/sh
# Installs the Debian packages a step needs, and only those still missing.
#   sh scripts/install-deps.sh build   compiler, CMake and the libraries the
#                                      program links: fontconfig, FreeType,
#                                      HarfBuzz's subsetter, libdeflate,
#                                      utf8proc, libcups; and the
#                                      default fonts
#   sh scripts/install-deps.sh test    the above, GoogleTest, and what the
#                                      end-to-end tests drive and read with:
#                                      CUPS, its simulated IPP printer, groff
#                                      and man, poppler, qpdf, ghostscript,
#                                      MuPDF's mutool,
#                                      and the benchmark's peers
#   sh scripts/install-deps.sh fuzz    clang and its fuzzing runtime
#   sh scripts/install-deps.sh windows the MinGW-w64 cross compiler, wine and
#                                      GoogleTest's sources for the Windows build
set -eu

packages="cmake g++ make pkg-config libfontconfig-dev libfreetype-dev"
packages="$packages libharfbuzz-dev libdeflate-dev"
packages="$packages libutf8proc-dev libcups2-dev fonts-dejavu-core fonts-freefont-ttf"
case "${1:-build}" in
  build) ;;
  test)
    packages="$packages libgtest-dev libgmock-dev cups-daemon cups-client cups-ipp-utils"
    packages="$packages dbus avahi-daemon groff-base man-db poppler-utils qpdf ghostscript"
    packages="$packages mupdf-tools"
    packages="$packages enscript a2ps paps"
    ;;
  fuzz) packages="$packages clang-14 libclang-rt-14-dev" ;;
  windows) packages="$packages g++-mingw-w64-x86-64 wine wine64 googletest" ;;
  *) echo "usage: $0 build|test|fuzz|windows" >&2; exit 2 ;;
esac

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
