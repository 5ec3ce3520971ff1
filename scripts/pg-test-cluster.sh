#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on loopback for the tests.
#   pg-test-cluster.sh start DIR   initdb + start in DIR, prints the admin URI on stdout
#   pg-test-cluster.sh stop DIR    stops the cluster of DIR and removes DIR
#   pg-test-cluster.sh crash DIR   stops it at once, as a power cut would (DIR is kept)
#   pg-test-cluster.sh restart DIR starts the cluster of DIR again on its port
# DIR must not exist yet for start (it is created). Runs the server as user postgres when
# started as root (PostgreSQL refuses to run as root).
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|crash|restart DIR" >&2; exit 2; }

pg_bin() {
  local d
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && { echo "$d"; return 0; }
  done
  command -v initdb >/dev/null 2>&1 && { dirname "$(command -v initdb)"; return 0; }
  return 1
}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    su postgres -s /bin/sh -c "$1"
  else
    sh -c "$1"
  fi
}

# starts the cluster of $dir on port $1
start_server() {
  as_owner "'$bin/pg_ctl' -D '$dir/data' -l '$dir/log' -w -t 30 \
            -o \"-p $1 -c listen_addresses=127.0.0.1 -k '$dir' -c max_connections=200 \
            -c fsync=off -c synchronous_commit=off -c full_page_writes=off\" start" >> "$dir/pg_ctl.log" 2>&1
}

free_port() {
  python3 - <<'EOF' 2>/dev/null || echo $(( 20000 + RANDOM % 20000 ))
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
EOF
}

case "$cmd" in
start)
  bin=$(pg_bin) || { echo "PostgreSQL server binaries not found (install the postgresql package)" >&2; exit 1; }
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || { echo "no postgres user" >&2; exit 1; }
    chown postgres: "$dir"
    chmod 700 "$dir"
  fi
  password="nbk-test-$RANDOM$RANDOM"
  printf '%s\n' "$password" > "$dir/pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pwfile"
  as_owner "'$bin/initdb' -D '$dir/data' -U postgres --pwfile='$dir/pwfile' --auth-local=peer \
            --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8" > "$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$dir/pwfile"
  # a few tries: another process may take the port between choosing and binding it
  for attempt in 1 2 3; do
    port=$(free_port)
    if start_server "$port"; then
      echo "$port" > "$dir/port"
      echo "postgresql://postgres:${password}@127.0.0.1:${port}/postgres"
      exit 0
    fi
  done
  cat "$dir/pg_ctl.log" "$dir/log" >&2 2>/dev/null || true
  exit 1
  ;;
crash)
  bin=$(pg_bin)
  as_owner "'$bin/pg_ctl' -D '$dir/data' -m immediate -w stop" >> "$dir/pg_ctl.log" 2>&1
  ;;
restart)
  bin=$(pg_bin)
  start_server "$(cat "$dir/port")" || { cat "$dir/pg_ctl.log" "$dir/log" >&2; exit 1; }
  ;;
stop)
  if [ -d "$dir/data" ]; then
    bin=$(pg_bin) || true
    [ -n "${bin:-}" ] && as_owner "'$bin/pg_ctl' -D '$dir/data' -m fast -w stop" >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop|crash|restart DIR" >&2
  exit 2
  ;;
esac
