#!/usr/bin/env bash
# Makes the desktop know Velmora as built here: its entry in the application menus, starting
# the build's velmora, and the project file types, installed into the user's data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
data=${XDG_DATA_HOME:-$HOME/.local/share}
binary="$build/app/velmora"

if [ ! -x "$binary" ]; then
  echo "No Velmora at $binary: build it first (bash scripts/build.sh)." >&2
  exit 1
fi
# Inside a quoted Exec argument these characters would need escapes of their own.
case "$binary" in
  *[\"\`\$\\]*) echo "The build path $binary holds a character an Exec line cannot take." >&2
                exit 1 ;;
esac

mkdir -p "$data/applications" "$data/mime/packages"
install -m 644 "$root/resources/desktop/falkenrod.velmora.xml" "$data/mime/packages/"
entry="$data/applications/falkenrod.velmora.desktop"
while IFS= read -r line; do
  case "$line" in
    Exec=*) printf 'Exec="%s" %%F\n' "$binary" ;;
    *) printf '%s\n' "$line" ;;
  esac
done < "$root/resources/desktop/falkenrod.velmora.desktop" > "$entry"
chmod 644 "$entry"

update-mime-database "$data/mime"
update-desktop-database "$data/applications"
echo "Installed $entry and the project types into $data/mime."
