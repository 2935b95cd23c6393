#!/usr/bin/env bash
# PgBouncer in front of the load server, from a private configuration (no system service).
#
#   pgbouncer.sh start DIR PGDIR MODE   MODE: session or transaction; PGDIR: the server's folder
#   pgbouncer.sh stop  DIR
#
# It listens on 127.0.0.1 on the port written to DIR/port, for the database syntavo_load,
# with the server's superuser and password (PgBouncer signs in to the server with them).
set -euo pipefail
command=${1:?usage: pgbouncer.sh start DIR PGDIR MODE | stop DIR}
dir=$(realpath -m -- "${2:?usage: pgbouncer.sh start DIR PGDIR MODE | stop DIR}")
runas=postgres # PgBouncer will not run as root

case $command in
start)
    pgdir=${3:?the server folder}
    mode=${4:?session or transaction}
    # shellcheck disable=SC1091
    source "$pgdir/info.env"
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    mkdir -p -- "$dir"
    chown "$runas:" "$dir"
    (
        umask 077
        printf '"%s" "%s"\n' "$PGUSER" "$PGPASSWORD" >"$dir/userlist.txt"
        cat >"$dir/pgbouncer.ini" <<INI
[databases]
syntavo_load = host=127.0.0.1 port=$PGPORT dbname=syntavo_load

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $port
unix_socket_dir =
auth_type = scram-sha-256
auth_file = $dir/userlist.txt
pool_mode = $mode
max_client_conn = 400
default_pool_size = 210
max_db_connections = 220
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
INI
    )
    chown "$runas:" "$dir/userlist.txt" "$dir/pgbouncer.ini"
    runuser -u "$runas" -- pgbouncer -d "$dir/pgbouncer.ini"
    echo "$port" >"$dir/port"
    echo "PgBouncer ($mode mode) on 127.0.0.1:$port (folder $dir)"
    ;;
stop)
    if [[ -f $dir/pgbouncer.pid ]]; then
        kill "$(cat "$dir/pgbouncer.pid")"
        for _ in $(seq 1 50); do
            [[ -f $dir/pgbouncer.pid ]] || break
            sleep 0.1
        done
    fi
    rm -rf -- "$dir"
    echo "PgBouncer stopped; $dir removed"
    ;;
*)
    echo "usage: pgbouncer.sh start DIR PGDIR MODE | stop DIR" >&2
    exit 2
    ;;
esac
