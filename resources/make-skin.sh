#!/usr/bin/env bash
# Regenerates the four skin images from resources/skin/ (layout.py holds every position and colour).
# Needs Debian's python3-numpy, python3-scipy and python3-pil: scripts/bootstrap.sh --artwork.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Debian's interpreter, where those packages live, whatever python3 comes first on PATH.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" "$here/skin/make_skin.py" "$@"
