#!/bin/sh
# systemd-analyze verify on the units as they would be installed, with the
# manager path pointing at the built casmgr, and a check of the settings the
# service depends on. Any message from systemd-analyze is a failure.
# Usage: check_units.sh PACKAGING_SOURCE_DIR BIN_DIR
set -u
source_dir=$1
bin_dir=$2

if ! command -v systemd-analyze >/dev/null 2>&1; then
    echo "systemd-analyze is not installed: the units are not verified"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/system" "$work/user" "$work/runtime"
chmod 700 "$work/runtime"
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

for kind in system user; do
    case $kind in
    system) from=$source_dir/systemd/casmgr@.service; scope= ;;
    user) from=$source_dir/systemd/user/casmgr@.service; scope=--user ;;
    esac
    unit=$work/$kind/casmgr@.service
    sed "s|@KESTRO_BINDIR@|$bin_dir|g" "$from" >"$unit"
    grep -q '@[A-Z_]*@' "$unit" && fail "$kind unit: a placeholder is left: $(grep '@[A-Z_]*@' "$unit")"
    for instance in 1 8; do
        messages=$(XDG_RUNTIME_DIR=$work/runtime systemd-analyze $scope verify --man=no "$work/$kind/casmgr@$instance.service" 2>&1)
        verified=$?
        [ $verified -eq 0 ] || fail "$kind unit, board $instance: systemd-analyze verify exits with $verified"
        [ -z "$messages" ] || fail "$kind unit, board $instance: systemd-analyze says: $messages"
    done
done

# The fax-to-e-mail drop-in on top of the system unit.
mkdir -p "$work/system/casmgr@.service.d"
cp "$source_dir/systemd/casmgr-fax-to-email.conf" "$work/system/casmgr@.service.d/"
messages=$(XDG_RUNTIME_DIR=$work/runtime systemd-analyze verify --man=no "$work/system/casmgr@2.service" 2>&1) ||
    fail "system unit with the fax-to-e-mail drop-in: systemd-analyze verify fails"
[ -z "$messages" ] || fail "system unit with the fax-to-e-mail drop-in: systemd-analyze says: $messages"
rm -r "$work/system/casmgr@.service.d"

# What the system-wide board needs to work and to stay contained.
system_unit=$work/system/casmgr@.service
for setting in \
    "User=kestro" "Group=kestro" "SupplementaryGroups=dialout" \
    "Environment=CASMGR_RUNDIR=/run/kestro" \
    "RuntimeDirectory=kestro" "RuntimeDirectoryMode=0750" "RuntimeDirectoryPreserve=yes" \
    "NoNewPrivileges=yes" "ProtectSystem=strict" "ReadWritePaths=/var/spool/kestro" \
    "PrivateTmp=yes" "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6" "CapabilityBoundingSet="; do
    grep -qx "$setting" "$system_unit" || fail "system unit: no line $setting"
done
grep -q "^ExecStart=$bin_dir/casmgr -b %i -d /var/spool/kestro/board%i/ -g kestro " "$system_unit" ||
    fail "system unit: ExecStart is not the board's manager for the kestro group"
user_unit=$work/user/casmgr@.service
grep -qx "Environment=CASMGR_RUNDIR=%t/kestro" "$user_unit" || fail "user unit: the run directory is not %t/kestro"
grep -q "^ExecStart=$bin_dir/casmgr -b %i -d %h/.local/share/kestro/board%i/ " "$user_unit" ||
    fail "user unit: ExecStart is not the board's manager in the user's data directory"

# The user and the spool, as systemd-sysusers and systemd-tmpfiles read them.
if command -v systemd-sysusers >/dev/null 2>&1; then
    mkdir -p "$work/root/etc"
    : >"$work/root/etc/passwd"
    : >"$work/root/etc/group"
    messages=$(systemd-sysusers --root="$work/root" "$source_dir/systemd/kestro.sysusers" 2>&1) ||
        fail "systemd-sysusers refuses kestro.sysusers: $messages"
    grep -q '^kestro:x:[0-9]*:[0-9]*:Kestro fax service:/var/spool/kestro:' "$work/root/etc/passwd" ||
        fail "systemd-sysusers made no kestro user: $(cat "$work/root/etc/passwd")"
    grep -q '^kestro:x:' "$work/root/etc/group" || fail "systemd-sysusers made no kestro group"
fi
if command -v systemd-tmpfiles >/dev/null 2>&1; then
    mkdir -p "$work/root/var/spool"
    messages=$(systemd-tmpfiles --root="$work/root" --create "$source_dir/systemd/kestro.tmpfiles" 2>&1) ||
        fail "systemd-tmpfiles refuses kestro.tmpfiles: $messages"
    [ "$(stat -c %a "$work/root/var/spool/kestro/board1")" = 1770 ] ||
        fail "systemd-tmpfiles made no board1 spool of mode 1770"
fi

exit $status
