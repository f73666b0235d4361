#!/usr/bin/env bash
# Starts a Firebird 3 server on 127.0.0.1:3050 for the client-server tests.
# The package leaves SYSDBA with a random password and does not start the
# service here, so the password is set through an embedded connection to the
# security database first. The password is kept in a file only the user can
# read; tests find it through VUDOVOR_FB_SERVER_PASSWORD_FILE.
set -euo pipefail

PWFILE=${VUDOVOR_FB_SERVER_PASSWORD_FILE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/vudovor/fbserver.pw}
SECDB=/var/lib/firebird/3.0/system/security3.fdb
# Server databases of the tests: a folder the server's user can write.
DATADIR=${VUDOVOR_FB_SERVER_DATA:-/var/lib/firebird/3.0/data/vudovor-tests}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

if listening && test -s "$PWFILE"; then
  echo "Firebird server already listening on 127.0.0.1:3050"
  exit 0
fi

if ! test -s "$PWFILE"; then
  mkdir -p "$(dirname "$PWFILE")"
  pw=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  (umask 077; printf '%s' "$pw" > "$PWFILE")
  # A server left running with another password must take the new one.
  if listening; then $SUDO pkill -x firebird || true; sleep 1; fi
fi
pw=$(cat "$PWFILE")

$SUDO mkdir -p "$DATADIR"
$SUDO chown firebird:firebird "$DATADIR" 2>/dev/null || true
$SUDO chmod 0777 "$DATADIR"

if ! listening; then
  # Embedded access to the security database needs no password.
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$pw" \
    | $SUDO -u firebird isql-fb -q -user SYSDBA "$SECDB" >/dev/null 2>&1 \
    || printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$pw" \
       | $SUDO isql-fb -q -user SYSDBA "$SECDB"
  log=/tmp/vudovor-firebird-server.log
  if [ "$(id -u)" -eq 0 ]; then
    setsid runuser -u firebird -- /usr/sbin/firebird >"$log" 2>&1 < /dev/null &
  else
    setsid sudo -u firebird /usr/sbin/firebird >"$log" 2>&1 < /dev/null &
  fi
  for _ in $(seq 1 100); do listening && break; sleep 0.1; done
fi
if ! listening; then
  echo "Firebird server did not start" >&2
  cat /tmp/vudovor-firebird-server.log >&2 || true
  exit 1
fi
echo "Firebird server listening on 127.0.0.1:3050"
