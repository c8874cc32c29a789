#!/bin/sh
# Installs the build under a scratch prefix, checks that every file a desktop and the programs
# need is there, and converts a song with the installed quavel-convert. The installed copy must
# take the music font from its own prefix: with that font file emptied the PDF has no music font,
# although the build's font is still in place.
# Usage: check_install.sh BUILD-DIR SONG.mus
set -eu
build=$1
song=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for f in bin/quavel bin/quavel-convert bin/quavel-convert-score bin/quavel-convert-wav \
         share/quavel/fonts/QuavelClassic.otf share/quavel/fonts/OFL.txt \
         share/quavel/examples/Abendlied.mus share/quavel/examples/KleinesStueck.mus \
         share/quavel/examples/TanzInEs.mus \
         share/applications/quavel.desktop share/mime/packages/quavel.xml \
         share/metainfo/io.github.quavel.Quavel.metainfo.xml \
         share/icons/hicolor/scalable/apps/quavel.svg; do
  if [ ! -s "$prefix/$f" ]; then echo "missing: $f"; status=1; fi
done
# PNG icons exist when the build could render them; then each is a PNG of its size.
for png in "$build"/resources/desktop/icons/*/quavel.png; do
  [ -e "$png" ] || continue
  size=$(basename "$(dirname "$png")")
  installed=$prefix/share/icons/hicolor/$size/apps/quavel.png
  if ! head -c 8 "$installed" 2>/dev/null | grep -q PNG; then
    echo "missing or not a PNG: share/icons/hicolor/$size/apps/quavel.png"; status=1
  fi
done
[ $status -eq 0 ] || exit 1

export QT_QPA_PLATFORM=offscreen
"$prefix/bin/quavel-convert" "$song" "$prefix/song.pdf"
if ! pdffonts "$prefix/song.pdf" | grep -q QuavelClassic; then
  echo "the installed converter drew without the music font"; pdffonts "$prefix/song.pdf"; exit 1
fi
: >"$prefix/share/quavel/fonts/QuavelClassic.otf"
"$prefix/bin/quavel-convert" "$song" "$prefix/song2.pdf"
if pdffonts "$prefix/song2.pdf" | grep -q QuavelClassic; then
  echo "the installed converter took a music font from outside its prefix"; exit 1
fi
echo "installed under a prefix; the converter uses the prefix's music font"
