#!/usr/bin/env bash
# Renders data/icons/pomerand.svg into the PNG icons that are committed beside it, one folder
# per size as in the hicolor theme. Run it after changing the drawing; the build only copies
# the results, so it needs no SVG renderer. Needs the Debian package librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert --width "$size" --height "$size" pomerand.svg --output "${size}x${size}/pomerand.png"
done
