#!/bin/sh
# Runs a command inside a private D-Bus session that has a gnome-keyring of its own: the daemon
# gets fresh home, data and runtime folders, makes a new keyring unlocked with a throwaway
# password, and ends with the session. With --no-login the keyring starts without its "login"
# collection, as on a desktop where none was ever made; with --refusing, a secret service that
# refuses every call takes the keyring's place; with --none, no secret service runs or can be
# started on the bus until the command starts one. The command's exit code is the script's.
set -eu

service=keyring
case "${1:-}" in
--refusing) service=refusing; shift ;;
--no-login) service=no-login; shift ;;
--none) service=none; shift ;;
esac
tools=$(cd "$(dirname "$0")" && pwd)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -m 0700 "$root/home" "$root/data" "$root/run" "$root/config"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/run" \
    XDG_CONFIG_HOME="$root/config"
unset GNOME_KEYRING_CONTROL

# A session bus that starts no service on demand, so that no keyring answers unless started.
cat >"$root/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
config=
[ "$service" = none ] && config="--config-file=$root/bus.conf"

status=0
dbus-run-session $config -- sh -eu -c '
    daemon=
    if [ "$0" = refusing ]; then
        /usr/bin/python3 "$1/refusing_secret_service.py" &
        daemon=$!
    elif [ "$0" = no-login ]; then
        gnome-keyring-daemon --foreground --components=secrets </dev/null >/dev/null 2>&1 &
        daemon=$!
    elif [ "$0" = keyring ]; then
        printf "keyring-of-the-test" | gnome-keyring-daemon --foreground --unlock \
            --components=secrets >/dev/null 2>&1 &
        daemon=$!
    fi
    shift
    tries=0
    until [ -z "$daemon" ] ||
            dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ]; then echo "the secret service did not start" >&2; exit 2; fi
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    if [ -n "$daemon" ]; then
        kill "$daemon" 2>/dev/null || true
        wait "$daemon" 2>/dev/null || true
    fi
    exit $status
' "$service" "$tools" "$@" || status=$?
exit $status
