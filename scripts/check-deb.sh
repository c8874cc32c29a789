#!/usr/bin/env bash
# Checks a built quavel .deb without installing it: its control fields (dpkg -I), its files
# unpacked into a scratch root (dpkg -x), and the unpacked quavel-convert turning an example
# song into a PDF with the package's own music font (and with none once that file is emptied).
# Usage: scripts/check-deb.sh quavel_<version>_<arch>.deb
set -euo pipefail
deb=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
status=0
fail() { echo "check-deb: $*"; status=1; }

control=$(dpkg-deb -I "$deb" control)
field() { printf '%s\n' "$control" | sed -n "s/^$1: //p"; }
[ "$(field Package)" = quavel ] || fail "package name is '$(field Package)'"
depends=$(field Depends)
# Libraries from the binaries, and the data the programs need that no library brings.
for dep in libqt6widgets6 libqt6svg6 libfluidsynth3 libcups2 libc6 libfontconfig1 libpugixml1v5 \
           libzip4 fonts-liberation timgm6mb-soundfont qt6-qpa-plugins; do
  case ", $depends," in *", $dep"[\ ,]*) ;; *) fail "Depends lacks $dep: $depends" ;; esac
done

dpkg-deb -x "$deb" "$root"
for f in usr/bin/quavel usr/bin/quavel-convert \
         usr/bin/quavel-convert-score usr/bin/quavel-convert-wav \
         usr/share/quavel/fonts/QuavelClassic.otf usr/share/quavel/fonts/OFL.txt \
         usr/share/quavel/examples/Abendlied.mus \
         usr/share/applications/quavel.desktop usr/share/mime/packages/quavel.xml \
         usr/share/metainfo/io.github.quavel.Quavel.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/quavel.svg; do
  [ -s "$root/$f" ] || fail "missing $f"
done
# Everything lives under /usr.
[ "$(ls "$root")" = usr ] || fail "files outside /usr: $(ls "$root")"

if [ $status -eq 0 ]; then
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/quavel-convert" \
    "$root/usr/share/quavel/examples/Abendlied.mus" "$root/Abendlied.pdf"
  pdffonts "$root/Abendlied.pdf" | grep -q QuavelClassic || fail "PDF without the music font"
  # The font came from the package: with its file emptied there, the converter has none,
  # although the build's own font is still in place.
  : >"$root/usr/share/quavel/fonts/QuavelClassic.otf"
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/quavel-convert" \
    "$root/usr/share/quavel/examples/Abendlied.mus" "$root/Ohne.pdf"
  if pdffonts "$root/Ohne.pdf" | grep -q QuavelClassic; then
    fail "the converter took a music font from outside the package"
  fi
fi
[ $status -eq 0 ] && echo "check-deb: $deb is complete"
exit $status
