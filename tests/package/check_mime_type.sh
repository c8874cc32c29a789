#!/bin/sh
# Builds a MIME database in a scratch folder from the song type alone and checks that the tool
# took both ways of knowing a song: the file name glob and the "QMUS" magic at offset 0.
# Usage: check_mime_type.sh UPDATE-MIME-DATABASE quavel-song.xml
set -eu
update_mime_database=$1
xml=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
db=$scratch/mime
mkdir -p "$db/packages"
cp "$xml" "$db/packages/quavel.xml"
# The tool warns on standard error about what it cannot read; any warning fails the check.
# With the scratch folder as the data home it has no reason to warn about the search path.
XDG_DATA_HOME=$scratch XDG_DATA_DIRS=$scratch "$update_mime_database" "$db" 2>"$scratch/warnings"
if [ -s "$scratch/warnings" ]; then cat "$scratch/warnings"; exit 1; fi
grep -qx '50:application/x-quavel-song:\*\.mus' "$db/globs2" ||
  { echo "no *.mus glob in globs2:"; cat "$db/globs2"; exit 1; }
grep -qx 'application/x-quavel-song' "$db/types" || { echo "type not registered"; exit 1; }
# A magic rule reads ">offset=", two bytes of length, then the bytes to match.
grep -aq '^>0=.*QMUS$' "$db/magic" || { echo "no QMUS magic at offset 0"; exit 1; }
echo "application/x-quavel-song: glob *.mus and magic QMUS"
