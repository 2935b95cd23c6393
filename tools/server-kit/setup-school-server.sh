#!/usr/bin/env bash
# Sets up a school's Syntavo server on a Debian machine with PostgreSQL: the database and the
# role that owns it, the schema, the client role the classroom machines sign in with (rows
# only), the workbooks, the settings file the classroom machines read (the server's name and
# the workbooks' announcements), and the discovery responder as a systemd service. Every
# check that can refuse comes before anything is made. Safe to run again.
# See docs/administrators-guide.md.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: setup-school-server.sh [OPTION]...

  --database NAME            the database (default: syntavo)
  --owner-role NAME          the role that owns the database and its tables (default: syntavo_owner)
  --client-role NAME         the role the classroom machines sign in with (default: syntavo_client)
  --client-password-file F   the client role's password is the first line of F
                             (default: asked for twice on the terminal, never shown)
  --keep-client-password     leave an existing client role's password as it is
  --workbook FILE.yaml       a workbook to import; repeat for more (default: the demo workbooks)
  --public-host HOST         the name or address by which classroom machines reach this server
                             (default: this machine's full host name)
  --classroom-settings FILE  where the settings file for the classroom machines goes: the
                             server name and the workbook announcements
                             (default: /etc/syntavo/classroom/VI2003.ini)
  --bin-dir DIR              where syntavo-install and syntavo-discovery-responder are
  --host HOST, --port PORT, --superuser ROLE
                             the PostgreSQL server and the superuser to work as (default:
                             libpq's PGHOST, PGPORT and PGUSER; without them, the local
                             cluster through its socket as the system user postgres)
  --no-service               skip the discovery service (machines without systemd)
  -h, --help                 this text

The superuser's password, if the server asks for one, comes from PGPASSWORD or ~/.pgpass.
EOF
}

die() {
    echo "setup-school-server: error: $*" >&2
    exit 1
}

say() {
    echo "setup-school-server: $*" >&2
}

kit_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
database=syntavo
owner_role=syntavo_owner
client_role=syntavo_client
password_file=
keep_password=no
workbooks=()
public_host=
classroom_settings=/etc/syntavo/classroom/VI2003.ini
bin_dir=
with_service=yes

while [[ $# -gt 0 ]]; do
    option=$1
    case $option in
    -h | --help)
        usage
        exit 0
        ;;
    --keep-client-password) keep_password=yes ;;
    --no-service) with_service=no ;;
    --database | --owner-role | --client-role | --client-password-file | --workbook | \
        --public-host | --classroom-settings | --bin-dir | --host | --port | --superuser)
        [[ $# -ge 2 && -n $2 ]] || die "$option needs a value"
        case $option in
        --database) database=$2 ;;
        --owner-role) owner_role=$2 ;;
        --client-role) client_role=$2 ;;
        --client-password-file) password_file=$(realpath -m -- "$2") ;;
        --workbook) workbooks+=("$(realpath -m -- "$2")") ;;
        --public-host) public_host=$2 ;;
        --classroom-settings) classroom_settings=$(realpath -m -- "$2") ;;
        --bin-dir) bin_dir=$(realpath -m -- "$2") ;;
        --host) export PGHOST=$2 ;;
        --port) export PGPORT=$2 ;;
        --superuser) export PGUSER=$2 ;;
        esac
        shift
        ;;
    *)
        usage >&2
        exit 2
        ;;
    esac
    shift
done

# Lower-case plain names: they go unquoted into the server name, pg_dump and pg_hba.conf.
for name in "$database" "$owner_role" "$client_role"; do
    [[ $name =~ ^[a-z_][a-z0-9_]{0,62}$ ]] ||
        die "\"$name\" is not a plain lower-case name (a-z, 0-9, _; not starting with a digit)"
done
[[ $owner_role != "$client_role" ]] || die "the owner and the client need roles of their own"
[[ -z $password_file || $keep_password == no ]] ||
    die "--client-password-file and --keep-client-password exclude each other"
port=${PGPORT:-5432}
[[ $port =~ ^[0-9]{1,5}$ ]] || die "the port \"$port\" is not a number"
public_host=${public_host:-$(hostname -f 2>/dev/null || hostname)}
# A name, an IPv4 address or a bare IPv6 address: it goes into the server name as it is.
[[ $public_host =~ ^[A-Za-z0-9.:-]+$ ]] || die "\"$public_host\" is not a host name or address"
if [[ $public_host == *:* ]]; then
    server_name=$database@[$public_host]:$port
else
    server_name=$database@$public_host:$port
fi

# Every check that can refuse comes before anything is made, so that a refused run leaves
# the PostgreSQL server, the settings file and the service as they were.

# Without a server named in libpq's environment, work on the local cluster as its owner,
# which its socket lets in by peer authentication (Debian's default).
if [[ -z ${PGHOST:-} && -z ${PGUSER:-} ]]; then
    superuser_account=postgres
else
    superuser_account=
fi

tools=(psql install mktemp)
[[ -z $superuser_account ]] || tools+=(runuser)
missing=()
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ ${#missing[@]} -eq 0 ]] ||
    die "missing tools: ${missing[*]} (psql comes with Debian's postgresql-client)"

if [[ -n $superuser_account ]]; then
    [[ $(id -u) -eq 0 ]] || die "run this as root, or name the server with --host/--superuser"
    id -u "$superuser_account" >/dev/null 2>&1 || die "there is no system user postgres"
fi
as_superuser() {
    if [[ -n $superuser_account ]]; then
        runuser -u "$superuser_account" -- "$@"
    else
        "$@"
    fi
}
# The system user postgres may not be allowed into the caller's folder.
cd /

if [[ -z $bin_dir ]]; then
    for candidate in "$kit_dir/../bin" "$(dirname "$(command -v syntavo-install || echo .)")"; do
        if [[ -x $candidate/syntavo-install ]]; then
            bin_dir=$(realpath -- "$candidate")
            break
        fi
    done
fi
install_tool=$bin_dir/syntavo-install
[[ -n $bin_dir && -x $install_tool ]] || die "syntavo-install not found; name its folder with --bin-dir"

if [[ ${#workbooks[@]} -eq 0 ]]; then
    # Installed: PREFIX/sbin/../share/syntavo/content; in the source tree: tools/../content.
    for content in "$kit_dir/../share/syntavo/content" "$kit_dir/../../content"; do
        if [[ -f $content/SV/SV.yaml ]]; then
            content=$(realpath -- "$content")
            workbooks=("$content/SV/SV.yaml" "$content/ASV/ASV.yaml" "$content/DORA1/DORA1.yaml")
            break
        fi
    done
    [[ ${#workbooks[@]} -gt 0 ]] || die "the demo workbooks were not found; name them with --workbook"
fi
for workbook in "${workbooks[@]}"; do
    [[ -f $workbook ]] || die "no workbook $workbook"
    [[ -z $superuser_account ]] || as_superuser test -r "$workbook" ||
        die "the system user $superuser_account cannot read $workbook"
done

# The responder's unit and its settings, checked here and installed once the database is set up.
unit=syntavo-discovery.service
responder=$bin_dir/syntavo-discovery-responder
unit_template=
if [[ $with_service == yes ]]; then
    [[ $(id -u) -eq 0 ]] || die "the discovery service needs root (or give --no-service)"
    if [[ ! -d /run/systemd/system ]] || ! command -v systemctl >/dev/null; then
        die "systemd does not run here: give --no-service and start the responder another way"
    fi
    [[ -x $responder ]] || die "no $responder"
    for unit_template in "$kit_dir/../discovery/$unit" "$kit_dir/../lib/systemd/system/$unit" ""; do
        [[ -z $unit_template || ! -f $unit_template ]] || break
    done
    [[ -n $unit_template ]] || die "the unit $unit was not found beside the kit"
fi

# The settings file, or the nearest folder that exists on its way, must take the kit's writes.
settings_folder=$(dirname -- "$classroom_settings")
while [[ ! -e $settings_folder ]]; do
    settings_folder=$(dirname -- "$settings_folder")
done
if [[ -e $classroom_settings ]]; then
    [[ -f $classroom_settings && -w $classroom_settings ]] ||
        die "cannot write the classroom settings file $classroom_settings"
else
    [[ -d $settings_folder && -w $settings_folder ]] ||
        die "cannot write the classroom settings file $classroom_settings"
fi

psql_super() {
    # -w: a missing password fails at once instead of asking at every step.
    as_superuser psql -X -w -q -A -t -v ON_ERROR_STOP=1 "$@"
}

client_exists=$(psql_super -d postgres -v role="$client_role" \
    <<<"SELECT count(*) FROM pg_roles WHERE rolname = :'role'") ||
    die "cannot reach PostgreSQL as its superuser (see --host, --port, --superuser)"
database_owner=$(psql_super -d postgres -v db="$database" \
    <<<"SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = :'db'")
[[ -z $database_owner || $database_owner == "$owner_role" ]] ||
    die "database $database belongs to $database_owner, not $owner_role: choose another --database or --owner-role"
if [[ -n $password_file ]]; then
    [[ -r $password_file ]] || die "cannot read the password file $password_file"
    client_password=
    IFS= read -r client_password <"$password_file" || [[ -n $client_password ]] ||
        die "the password file $password_file is empty"
elif [[ $keep_password == yes ]]; then
    [[ $client_exists == 1 ]] || die "the client role $client_role does not exist yet: give it a password"
elif [[ -t 0 ]]; then
    IFS= read -r -s -p "Password for the client role $client_role: " client_password
    echo >&2
    IFS= read -r -s -p "The same password again: " repeated
    echo >&2
    [[ $client_password == "$repeated" ]] || die "the two passwords differ"
else
    die "no password for the client role: give --client-password-file or --keep-client-password"
fi
[[ $keep_password == yes || -n $client_password ]] || die "the client password is empty"

say "database $database owned by $owner_role"
psql_super -d postgres -v db="$database" -v owner="$owner_role" <<'SQL'
SELECT format('CREATE ROLE %I NOLOGIN', :'owner')
WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'owner') \gexec
SELECT format('CREATE DATABASE %I OWNER %I ENCODING ''UTF8'' TEMPLATE template0', :'db', :'owner')
WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = :'db') \gexec
-- Only the client role (granted by create-server) and the owner connect.
SELECT format('REVOKE CONNECT ON DATABASE %I FROM PUBLIC', :'db') \gexec
SQL

# create-server's host, port and user; its password, like psql's, comes from libpq's places.
conninfo_value() {
    local value=${1//\\/\\\\}
    printf "'%s'" "${value//\'/\\\'}"
}
conninfo="dbname=$database port=$port"
[[ -z ${PGHOST:-} ]] || conninfo+=" host=$(conninfo_value "$PGHOST")"
[[ -z ${PGUSER:-} ]] || conninfo+=" user=$(conninfo_value "$PGUSER")"

# The classroom machines' settings are written into a copy the superuser's account may
# write: the server name by create-server, the announcements by the imports.
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
classroom_copy=$work/VI2003.ini
[[ ! -f $classroom_settings ]] || cp -- "$classroom_settings" "$classroom_copy"
[[ -z $superuser_account ]] || chown -R "$superuser_account" "$work"

say "schema and client role $client_role"
create_server=("$install_tool" create-server --pg "$conninfo" --owner "$owner_role"
    --client-role "$client_role" --settings "$classroom_copy" --server-name "$server_name")
if [[ $keep_password == yes ]]; then
    as_superuser "${create_server[@]}" </dev/null
else
    # Over a pipe from a shell builtin: never in an argument, a file or a log.
    printf '%s\n' "$client_password" | as_superuser "${create_server[@]}" --client-password-file -
fi
unset client_password repeated

for workbook in "${workbooks[@]}"; do
    as_superuser "$install_tool" import "$workbook" --pg "$conninfo" --owner "$owner_role" \
        --settings "$classroom_copy"
done
install -D -m 644 -- "$classroom_copy" "$classroom_settings"
say "server name and workbook announcements for the classroom machines in $classroom_settings"

# Installs the responder's unit (started from this bin folder) and its settings, and
# (re)starts it: a second run only restarts it.
install_discovery_service() {
    local conf=/etc/syntavo/discovery.conf
    sed "s|^ExecStart=[^ ]*|ExecStart=$responder|" "$unit_template" >"$work/$unit"
    install -D -m 644 -- "$work/$unit" "/etc/systemd/system/$unit"
    if [[ -f $conf ]] && grep -q '^SYNTAVO_SERVER_NAME=' "$conf"; then
        # Keeps the administrator's other lines (options, comments).
        sed -i "s|^SYNTAVO_SERVER_NAME=.*|SYNTAVO_SERVER_NAME=$server_name|" "$conf"
    else
        install -d -m 755 /etc/syntavo
        printf '# Read by %s: the database server the classroom machines should offer.\n%s\n' \
            "$unit" "SYNTAVO_SERVER_NAME=$server_name" >>"$conf"
    fi
    systemctl daemon-reload
    systemctl enable --quiet "$unit"
    systemctl restart "$unit"
    systemctl is-active --quiet "$unit" || die "$unit did not start: journalctl -u $unit"
}

if [[ $with_service == yes ]]; then
    say "discovery service announcing $server_name"
    install_discovery_service
fi

listening=$(psql_super -d postgres -c "SHOW listen_addresses" </dev/null)
cat <<EOF

Syntavo server ready. The classroom machines need:
  Server Name   $server_name
  host          $public_host
  port          $port
  database      $database
  role          $client_role
  settings      copy $classroom_settings to /etc/xdg/Orvendel/VI2003.ini
                (the server name and the workbooks)
The role's password goes in ~/.pgpass or a pg_service.conf service on each machine,
never in Syntavo's settings (docs/administrators-guide.md).
EOF
if [[ $listening =~ ^(localhost|127\.0\.0\.1|::1|)$ ]]; then
    echo "Note: PostgreSQL does not listen on the network (listen_addresses = '$listening'):"
    echo "set listen_addresses and pg_hba.conf as the administrator's guide shows."
fi
