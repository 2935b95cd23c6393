#!/usr/bin/env bash
# A throwaway primary PostgreSQL server with a synchronous standby, for the failover tests.
#
#   pg-replica-pair.sh start        DIR   primary in DIR/primary, standby in DIR/standby
#   pg-replica-pair.sh kill-primary DIR   kills the primary at once (-m immediate)
#   pg-replica-pair.sh promote      DIR   makes the standby the primary
#   pg-replica-pair.sh stop         DIR   stops both and removes DIR
#
# The primary is the server of pg-test-server.sh; the standby is its base backup, streaming
# from it, named in synchronous_standby_names, so that a commit the primary acknowledges is on
# the standby too. DIR/info.env holds the primary's info.env and STANDBY_PORT, STANDBY_DATA.

set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
PG_BIN=${SYNTAVO_PG_BIN:-/usr/lib/postgresql/15/bin}
STANDBY_NAME=syntavo_standby

die() {
    echo "pg-replica-pair: $*" >&2
    exit 1
}

[[ $# -eq 2 ]] || {
    echo "usage: $0 start|kill-primary|promote|stop DIR" >&2
    exit 2
}
COMMAND=$1
DIR=$(realpath -m -- "$2")
PRIMARY=$DIR/primary
STANDBY=$DIR/standby
INFO=$DIR/info.env
unset PGDATA PGHOST PGHOSTADDR PGPORT PGUSER PGPASSWORD PGDATABASE PGSERVICE PGOPTIONS
cd /

as_owner() {
    if [[ -n ${PG_RUNAS:-} ]]; then
        runuser -u "$PG_RUNAS" -- "$@"
    else
        "$@"
    fi
}

primary_sql() {
    PGPASSWORD=$PGPASSWORD "$PG_BIN/psql" -X -q -t -A -h 127.0.0.1 -p "$PGPORT" -U "$PGUSER" \
        -d postgres -v ON_ERROR_STOP=1 -c "$1"
}

# Waits up to 30 s for the primary to see the standby in `state`.
wait_for_standby() {
    local wanted=$1
    for _ in $(seq 1 300); do
        [[ $(primary_sql "SELECT sync_state FROM pg_stat_replication WHERE application_name = \
'$STANDBY_NAME'") == "$wanted" ]] && return 0
        sleep 0.1
    done
    tail -n 20 "$STANDBY/server.log" >&2 || true
    die "the standby did not become '$wanted'"
}

cmd_start() {
    cmd_stop >/dev/null
    mkdir -p -- "$DIR"
    bash "$HERE/pg-test-server.sh" start "$PRIMARY" >/dev/null
    # shellcheck disable=SC1091
    source "$PRIMARY/info.env"
    local standby_port
    standby_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

    echo "host replication $PGUSER 127.0.0.1/32 scram-sha-256" >>"$PG_DATA/pg_hba.conf"
    primary_sql "SELECT pg_reload_conf()" >/dev/null
    mkdir -p -- "$STANDBY"
    [[ -z $PG_RUNAS ]] || chown -- "$PG_RUNAS:" "$DIR" "$STANDBY"
    as_owner env PGPASSWORD="$PGPASSWORD" "$PG_BIN/pg_basebackup" -h 127.0.0.1 -p "$PGPORT" \
        -U "$PGUSER" -D "$STANDBY/data" -R -X stream --no-sync >"$STANDBY/basebackup.log" 2>&1 ||
        {
            cat "$STANDBY/basebackup.log" >&2
            die "pg_basebackup failed"
        }
    # The walreceiver names itself by cluster_name, which synchronous_standby_names lists.
    as_owner "$PG_BIN/pg_ctl" -D "$STANDBY/data" -l "$STANDBY/server.log" -w -t 30 start \
        -o "-p $standby_port -k '$STANDBY' -c listen_addresses=127.0.0.1 -c fsync=off \
-c cluster_name=$STANDBY_NAME" >/dev/null || {
        tail -n 20 "$STANDBY/server.log" >&2
        die "the standby did not start"
    }
    wait_for_standby async
    primary_sql "ALTER SYSTEM SET synchronous_standby_names = '$STANDBY_NAME'" >/dev/null
    primary_sql "SELECT pg_reload_conf()" >/dev/null
    wait_for_standby sync
    (
        umask 077
        cat "$PRIMARY/info.env" >"$INFO"
        echo "STANDBY_PORT=$standby_port" >>"$INFO"
        echo "STANDBY_DATA=$STANDBY/data" >>"$INFO"
    )
    echo "PostgreSQL primary on 127.0.0.1:$PGPORT, synchronous standby on 127.0.0.1:$standby_port (folder $DIR)"
}

cmd_kill_primary() {
    bash "$HERE/pg-test-server.sh" pause "$PRIMARY"
}

# shellcheck disable=SC2153 # STANDBY_PORT and STANDBY_DATA come from info.env
cmd_promote() {
    # shellcheck disable=SC1090
    source "$INFO"
    as_owner "$PG_BIN/pg_ctl" -D "$STANDBY_DATA" -w -t 30 promote >/dev/null
    echo "standby on 127.0.0.1:$STANDBY_PORT promoted"
}

cmd_stop() {
    if [[ -f $STANDBY/data/PG_VERSION ]]; then
        local owner
        owner=$(stat -c %U "$STANDBY/data")
        if [[ $(id -u) -eq 0 && $owner != root ]]; then
            runuser -u "$owner" -- "$PG_BIN/pg_ctl" -D "$STANDBY/data" -m fast -w -t 30 stop \
                >/dev/null 2>&1 || true
        else
            "$PG_BIN/pg_ctl" -D "$STANDBY/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true
        fi
    fi
    rm -rf -- "$STANDBY"
    [[ ! -e $PRIMARY ]] || bash "$HERE/pg-test-server.sh" stop "$PRIMARY" >/dev/null
    if [[ -d $DIR ]]; then
        rm -f -- "$INFO"
        rmdir -- "$DIR" 2>/dev/null || die "$DIR holds more than a replica pair; left as it is"
    fi
    echo "PostgreSQL replica pair stopped; $DIR removed"
}

case $COMMAND in
start) cmd_start ;;
kill-primary) cmd_kill_primary ;;
promote) cmd_promote ;;
stop) cmd_stop ;;
*) die "unknown command $COMMAND" ;;
esac
