#!/usr/bin/env bash
# Starts and stops the throwaway PostgreSQL server that the tests share.
#
#   pg-test-server.sh start   DIR   fresh cluster in DIR/data on a free port (replaces a running one)
#   pg-test-server.sh stop    DIR   stops the server and removes DIR; succeeds when nothing runs
#   pg-test-server.sh pause   DIR   kills the server at once (-m immediate), keeps DIR and port
#   pg-test-server.sh resume  DIR   starts the paused server again on the same port
#   pg-test-server.sh restart DIR   clean stop (-m fast) and start on the same port
#   pg-test-server.sh status  DIR   exit 0 when it runs, 3 when it does not
#
# The server listens on 127.0.0.1 and on a unix socket in DIR. The superuser "postgres" has a
# random password (scram-sha-256 over TCP, trust on the socket). DIR/info.env tells the tests
# how to reach it: PGHOST, PGPORT, PGUSER, PGPASSWORD, PG_CTL, PG_DATA, PG_RUNAS.
#
# initdb and pg_ctl refuse to run as root; as root the server runs as the system user
# "postgres", which must be able to traverse every parent folder of DIR.

set -euo pipefail

PG_BIN=${SYNTAVO_PG_BIN:-/usr/lib/postgresql/15/bin}
PG_CTL=$PG_BIN/pg_ctl
MARKER=.pg-test-server

die() {
    echo "pg-test-server: $*" >&2
    exit 1
}

show_log_tail() {
    local log=$1
    if [[ -s $log ]]; then
        echo "---- last lines of $log ----" >&2
        tail -n 30 "$log" >&2
        echo "----" >&2
    fi
}

usage() {
    echo "usage: $0 start|stop|restart|status|pause|resume DIR" >&2
    exit 2
}

[[ $# -eq 2 ]] || usage
COMMAND=$1
DIR=$(realpath -m -- "$2")
DATA=$DIR/data
LOG=$DIR/server.log
INFO=$DIR/info.env

[[ $DIR != / ]] || die "refusing to use / as the server folder"
# The folder goes into pg_ctl's -o option, which a shell splits.
[[ $DIR != *"'"* ]] || die "the folder name must not contain a single quote: $DIR"

# Settings of the caller's own PostgreSQL must not leak into ours.
unset PGDATA PGHOST PGHOSTADDR PGPORT PGUSER PGPASSWORD PGDATABASE PGSERVICE PGOPTIONS
# The postgres user may not be allowed into the caller's working folder.
cd /

if [[ $(id -u) -eq 0 ]]; then
    RUNAS=postgres
    id -u "$RUNAS" >/dev/null 2>&1 ||
        die "running as root, but there is no '$RUNAS' user to run the server as"
else
    RUNAS=
fi

# Runs a PostgreSQL program as the user who owns (or will own) the cluster.
as_owner() {
    if [[ -n $RUNAS ]]; then
        runuser -u "$RUNAS" -- "$@"
    else
        "$@"
    fi
}

is_ours() {
    [[ -e $DIR/$MARKER ]]
}

is_empty_dir() {
    [[ -d $DIR && -z $(ls -A -- "$DIR") ]]
}

is_running() {
    [[ -f $DATA/PG_VERSION ]] && as_owner "$PG_CTL" -D "$DATA" status >/dev/null 2>&1
}

info_value() {
    local key=$1
    sed -n "s/^$key=//p" "$INFO" | tail -n 1
}

# A port nobody listens on: the kernel's pick when python3 is at hand, else a probe.
free_port() {
    if command -v python3 >/dev/null 2>&1; then
        python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' &&
            return
    fi
    local port
    for _ in $(seq 1 200); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    die "found no free port on 127.0.0.1"
}

# The postgres user needs to reach DIR; name the first parent folder that stops it.
check_reachable() {
    [[ -n $RUNAS ]] || return 0
    as_owner test -w "$DIR" -a -x "$DIR" && return 0
    local path=$DIR
    local blocking=$DIR
    while [[ $path != / ]]; do
        path=$(dirname -- "$path")
        as_owner test -x "$path" || blocking=$path
    done
    rm -rf -- "$DIR"
    die "the user '$RUNAS' cannot reach $DIR (blocked at $blocking): every parent folder must be" \
        "traversable by others (chmod o+x), or choose a folder elsewhere, for example under /tmp"
}

stop_server() {
    local mode=$1
    if is_running; then
        as_owner "$PG_CTL" -D "$DATA" -m "$mode" -w -t 30 stop >/dev/null ||
            {
                show_log_tail "$LOG"
                die "could not stop the server in $DATA"
            }
    fi
}

# Starts the cluster in DATA on PORT; returns 1 when the port was taken meanwhile.
start_server() {
    local port=$1
    local options="-p $port -k '$DIR' -c listen_addresses=127.0.0.1 -c fsync=off"
    local before=0
    [[ -f $LOG ]] && before=$(wc -l <"$LOG")
    if as_owner "$PG_CTL" -D "$DATA" -l "$LOG" -w -t 30 start -o "$options" >/dev/null; then
        return 0
    fi
    if tail -n +"$((before + 1))" "$LOG" 2>/dev/null | grep -q 'could not bind\|already in use'; then
        return 1
    fi
    show_log_tail "$LOG"
    die "could not start the server in $DATA on port $port"
}

write_info() {
    local port=$1 password=$2
    local tmp=$INFO.tmp
    (
        umask 077
        cat >"$tmp" <<EOF
PGHOST=127.0.0.1
PGPORT=$port
PGUSER=postgres
PGPASSWORD=$password
PG_CTL=$PG_CTL
PG_DATA=$DATA
PG_RUNAS=$RUNAS
PG_SOCKET_DIR=$DIR
PG_LOG=$LOG
EOF
    )
    mv -f -- "$tmp" "$INFO"
}

remove_dir() {
    if [[ -d $DIR ]]; then
        is_ours || is_empty_dir || die "$DIR is not a test server folder; refusing to remove it"
        rm -rf -- "$DIR"
    fi
}

cmd_start() {
    [[ -x $PG_BIN/initdb && -x $PG_CTL ]] || die "PostgreSQL programs not found in $PG_BIN"
    # The server's socket path (DIR/.s.PGSQL.PORT) must fit the kernel's 107 bytes.
    ((${#DIR} + 17 <= 107)) || die "the folder name is too long for a unix socket path: $DIR"
    stop_server fast
    remove_dir
    mkdir -p -- "$DIR"
    touch -- "$DIR/$MARKER"
    [[ -z $RUNAS ]] || chown -- "$RUNAS:" "$DIR"
    check_reachable

    local password pwfile
    password=$(od -An -tx1 -N18 /dev/urandom | tr -d ' \n')
    [[ ${#password} -eq 36 ]] || die "could not read a random password from /dev/urandom"
    pwfile=$DIR/pwfile
    (
        umask 077
        printf '%s\n' "$password" >"$pwfile"
    )
    [[ -z $RUNAS ]] || chown -- "$RUNAS:" "$pwfile"

    if ! as_owner "$PG_BIN/initdb" -D "$DATA" -U postgres --pwfile="$pwfile" \
        --auth-host=scram-sha-256 --auth-local=trust -E UTF8 --locale=C --no-sync \
        >"$DIR/initdb.log" 2>&1; then
        rm -f -- "$pwfile"
        show_log_tail "$DIR/initdb.log"
        die "initdb failed in $DATA"
    fi
    rm -f -- "$pwfile"

    local attempt port
    for attempt in 1 2 3; do
        port=$(free_port) || exit 1
        [[ $port =~ ^[0-9]+$ ]] || die "found no free port on 127.0.0.1"
        if start_server "$port"; then
            write_info "$port" "$password"
            echo "PostgreSQL test server running on 127.0.0.1:$port (folder $DIR)"
            return 0
        fi
        echo "pg-test-server: port $port was taken, trying another (attempt $attempt)" >&2
    done
    show_log_tail "$LOG"
    die "could not find a port to start the server on"
}

cmd_stop() {
    if [[ ! -e $DIR ]]; then
        echo "no test server folder at $DIR; nothing to stop"
        return 0
    fi
    is_ours || is_empty_dir || die "$DIR is not a test server folder; refusing to touch it"
    stop_server fast
    remove_dir
    echo "PostgreSQL test server stopped; $DIR removed"
}

# The port of an existing cluster, for pause, resume and restart.
known_port() {
    [[ -r $INFO && -f $DATA/PG_VERSION ]] || die "no test server in $DIR (run 'start' first)"
    local port
    port=$(info_value PGPORT)
    [[ $port =~ ^[0-9]+$ ]] || die "$INFO holds no port"
    echo "$port"
}

cmd_pause() {
    local port
    port=$(known_port)
    stop_server immediate
    echo "PostgreSQL test server paused (port $port kept)"
}

cmd_resume() {
    local port
    port=$(known_port)
    if is_running; then
        echo "PostgreSQL test server already running on 127.0.0.1:$port"
        return 0
    fi
    start_server "$port" || {
        show_log_tail "$LOG"
        die "port $port is taken by another program; cannot resume the server"
    }
    echo "PostgreSQL test server resumed on 127.0.0.1:$port"
}

cmd_restart() {
    known_port >/dev/null
    stop_server fast
    cmd_resume >/dev/null
    echo "PostgreSQL test server restarted on 127.0.0.1:$(known_port)"
}

cmd_status() {
    if is_running; then
        echo "PostgreSQL test server running in $DIR"
        return 0
    fi
    echo "no PostgreSQL test server running in $DIR"
    return 3
}

case $COMMAND in
start) cmd_start ;;
stop) cmd_stop ;;
pause) cmd_pause ;;
resume) cmd_resume ;;
restart) cmd_restart ;;
status) cmd_status ;;
*) usage ;;
esac
