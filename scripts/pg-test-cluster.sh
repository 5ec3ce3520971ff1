#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on loopback for the tests.
#   pg-test-cluster.sh start DIR   initdb + start in DIR, prints the admin URI on stdout
#   pg-test-cluster.sh stop DIR    stops the cluster of DIR and removes DIR
#   pg-test-cluster.sh crash DIR   stops it at once, as a power cut would (DIR is kept)
#   pg-test-cluster.sh restart DIR starts the cluster of DIR again on its port
#   pg-test-cluster.sh standby DIR PRIMARY_DIR
#                                  a streaming standby of the cluster in PRIMARY_DIR
#                                  (pg_basebackup -R) in DIR, on a port of its own; prints
#                                  its admin URI
#   pg-test-cluster.sh promote DIR makes the standby of DIR a primary
# DIR must not exist yet for start and standby (it is created). NBK_PG_SSL=1 at start
# serves TLS too, with a certificate made for the cluster. Runs the server as user
# postgres when started as root (PostgreSQL refuses to run as root).
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|crash|restart|promote DIR | standby DIR PRIMARY_DIR" >&2; exit 2; }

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

make_dir() {
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || { echo "no postgres user" >&2; exit 1; }
    chown postgres: "$dir"
    chmod 700 "$dir"
  fi
}

# starts the cluster of $dir on a free port and prints its admin URI
start_on_free_port() {
  local attempt port
  # a few tries: another process may take the port between choosing and binding it
  for attempt in 1 2 3; do
    port=$(free_port)
    if start_server "$port"; then
      echo "$port" > "$dir/port"
      echo "postgresql://postgres:${password}@127.0.0.1:${port}/postgres" | tee "$dir/uri"
      return 0
    fi
  done
  cat "$dir/pg_ctl.log" "$dir/log" >&2 2>/dev/null || true
  return 1
}

case "$cmd" in
start)
  bin=$(pg_bin) || { echo "PostgreSQL server binaries not found (install the postgresql package)" >&2; exit 1; }
  make_dir
  password="nbk-test-$RANDOM$RANDOM"
  printf '%s\n' "$password" > "$dir/pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pwfile"
  as_owner "'$bin/initdb' -D '$dir/data' -U postgres --pwfile='$dir/pwfile' --auth-local=peer \
            --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8" > "$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$dir/pwfile"
  if [ "${NBK_PG_SSL:-}" = "1" ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
      -keyout "$dir/data/server.key" -out "$dir/data/server.crt" > "$dir/openssl.log" 2>&1 \
      || { cat "$dir/openssl.log" >&2; exit 1; }
    chmod 600 "$dir/data/server.key"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/data/server.key" "$dir/data/server.crt"
    echo "ssl = on" >> "$dir/data/postgresql.conf"
  fi
  start_on_free_port
  ;;
standby)
  primary=${3:-}
  [ -n "$primary" ] && [ -f "$primary/uri" ] || { echo "usage: $0 standby DIR PRIMARY_DIR (a started cluster)" >&2; exit 2; }
  bin=$(pg_bin)
  make_dir
  password=$(sed -e 's|^postgresql://postgres:||' -e 's|@.*||' "$primary/uri")
  # -R leaves the standby's settings (primary_conninfo, standby.signal) in its data directory
  as_owner "PGPASSWORD='$password' '$bin/pg_basebackup' -h 127.0.0.1 -p $(cat "$primary/port") -U postgres \
            -D '$dir/data' -R -X stream --checkpoint=fast" > "$dir/basebackup.log" 2>&1 \
    || { cat "$dir/basebackup.log" >&2; exit 1; }
  start_on_free_port
  ;;
promote)
  bin=$(pg_bin)
  as_owner "'$bin/pg_ctl' -D '$dir/data' -w promote" >> "$dir/pg_ctl.log" 2>&1 \
    || { cat "$dir/pg_ctl.log" >&2; exit 1; }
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
  echo "usage: $0 start|stop|crash|restart|promote DIR | standby DIR PRIMARY_DIR" >&2
  exit 2
  ;;
esac
