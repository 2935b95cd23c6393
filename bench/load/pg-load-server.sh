#!/usr/bin/env bash
# A PostgreSQL server for the load runs: the test server's throwaway cluster (see
# tests/support/pg-test-server.sh), restarted with the settings a district's server needs
# for 200 classroom connections, and with fsync on, as a school's server runs.
#
#   pg-load-server.sh start DIR   fresh cluster in DIR; DIR/info.env says how to reach it
#   pg-load-server.sh stop  DIR
#
# bench_load finds it with SYNTAVO_TEST_PG_DIR=DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
testServer="$here/../../tests/support/pg-test-server.sh"
command=${1:?usage: pg-load-server.sh start|stop DIR}
dir=$(realpath -m -- "${2:?usage: pg-load-server.sh start|stop DIR}")

# The settings for 200 students (docs/administrators-guide.md explains each).
settings() {
    cat <<'CONF'
max_connections = 250
superuser_reserved_connections = 3
shared_buffers = 512MB
work_mem = 4MB
maintenance_work_mem = 64MB
effective_cache_size = 2GB
wal_buffers = 16MB
checkpoint_timeout = 15min
max_wal_size = 2GB
CONF
}

as_owner() {
    if [[ -n ${PG_RUNAS:-} ]]; then
        runuser -u "$PG_RUNAS" -- "$@"
    else
        "$@"
    fi
}

case $command in
start)
    bash "$testServer" start "$dir" >/dev/null
    # shellcheck disable=SC1091
    source "$dir/info.env"
    as_owner "$PG_CTL" -D "$PG_DATA" -m fast -w stop >/dev/null
    settings | as_owner tee -a "$PG_DATA/postgresql.auto.conf" >/dev/null
    as_owner "$PG_CTL" -D "$PG_DATA" -l "$PG_LOG" -w -t 30 start \
        -o "-p $PGPORT -k '$dir' -c listen_addresses=127.0.0.1" >/dev/null
    echo "PostgreSQL load server running on 127.0.0.1:$PGPORT (folder $dir)"
    ;;
stop)
    bash "$testServer" stop "$dir"
    ;;
*)
    echo "usage: pg-load-server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
