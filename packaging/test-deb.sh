#!/bin/sh
# Builds the Debian package, checks what it holds and what it depends on,
# unpacks it into a throw-away root (nothing is installed on this machine)
# and runs the unpacked programs: two managers, ksstat, and a fax from
# board 1 to board 2 with kssend.
# Usage: packaging/test-deb.sh [BUILD_DIR]    (default: build-deb beside the sources)
set -u
started=$(date +%s)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-deb}
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

sh "$source_dir/packaging/build-deb.sh" "$build_dir" || { echo "FAIL: the package does not build"; exit 1; }
deb=$(ls "$build_dir"/kestro_*.deb)
echo "package: $deb"

# Contents: every program that was built, every page, example and unit.
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
has() {
    echo "$contents" | grep -qx "$1" || fail "the package lacks $1"
}
for program in kssend ksnext ksrecv ksdel ksprint ksmon ksabort ksstat ksans kslog casmgr cnvdcx dcxexport; do
    if [ -x "$build_dir/bin/$program" ]; then
        has "./usr/bin/$program"
    else
        echo "note: $program is not built in this tree"
    fi
done
for page in kssend ksnext ksrecv ksdel ksprint ksmon ksabort ksstat ksans kslog cnvdcx dcxexport; do
    has "./usr/share/man/man1/$page.1"
done
has ./usr/share/man/man8/casmgr.8
for example in README KESTRO.PH customers.phn mailing.lst cover.txt letter.txt fax-to-email fax-to-email.conf; do
    has "./usr/share/doc/kestro/examples/$example"
done
has ./usr/lib/systemd/system/casmgr@.service
has ./usr/lib/systemd/user/casmgr@.service
has ./usr/lib/sysusers.d/kestro.conf
has ./usr/lib/tmpfiles.d/kestro.conf

# Control fields: the name, the version and the run-time libraries.
[ "$(dpkg-deb -f "$deb" Package)" = kestro ] || fail "the package is not named kestro"
case $(dpkg-deb -f "$deb" Version) in
5.2.*) ;;
*) fail "version $(dpkg-deb -f "$deb" Version) is not 5.2.x" ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in ghostscript fonts-dejavu-core; do
    echo "$depends" | grep -qw "$package" || fail "Depends does not name $package"
done

# Maintainer scripts: present, executable, valid shell.
control=$(mktemp -d)
root=$(mktemp -d)
run_dir=$(mktemp -d)
managers=
trap 'kill $managers 2>/dev/null; rm -rf "$control" "$root" "$run_dir"' EXIT
dpkg-deb -e "$deb" "$control"
for script in postinst prerm; do
    [ -x "$control/$script" ] || fail "$script is missing or not executable"
    sh -n "$control/$script" || fail "$script is not valid shell"
done

# Unpacked into a root of its own, the programs find their libraries and run.
dpkg-deb -x "$deb" "$root"
# Every shared library a program needs itself comes from a package that
# Depends names (ldd finds them; dpkg knows their owners, /usr merged or not).
libraries=$(for program in "$root"/usr/bin/*; do
    needed=$(objdump -p "$program" | awk '/NEEDED/ { print $2 }')
    ldd "$program" | awk -v needed="$needed" 'BEGIN { split(needed, list, "\n"); for (i in list) want[list[i]] = 1 }
        $2 == "=>" && ($1 in want) && $3 ~ /^\// { print $3 }'
done | sort -u)
for path in $libraries; do
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null)
    owner=$(echo "$owner" | head -n 1 | cut -d: -f1)
    if [ -z "$owner" ]; then
        fail "no installed package holds $path"
    else
        echo "$depends" | grep -qw "$owner" || fail "Depends does not name $owner, which holds $path"
    fi
done
for program in "$root"/usr/bin/*; do
    missing=$(ldd "$program" 2>&1 | grep 'not found')
    [ -z "$missing" ] || fail "$(basename "$program"): $missing"
done
# The maintainer script sets up the user, the group and the spool, here in
# the throw-away root (the package's own sysusers and tmpfiles files).
if command -v systemd-sysusers >/dev/null 2>&1 && command -v systemd-tmpfiles >/dev/null 2>&1; then
    mkdir -p "$root/etc" "$root/var/spool"
    : >"$root/etc/passwd"
    : >"$root/etc/group"
    DPKG_ROOT=$root sh "$control/postinst" configure || fail "postinst configure fails"
    grep -q '^kestro:' "$root/etc/passwd" || fail "postinst made no kestro user"
    grep -q '^kestro:' "$root/etc/group" || fail "postinst made no kestro group"
    [ "$(stat -c %a "$root/var/spool/kestro/board1")" = 1770 ] || fail "postinst made no spool for board 1"
else
    echo "note: no systemd-sysusers or systemd-tmpfiles here: postinst not run"
fi

help=$("$root/usr/bin/ksstat" -? 2>&1)
echo "$help" | grep -q KSStat || fail "ksstat -? from the package: $help"
# Two boards of the package on the local exchange; a fax from board 1 to
# board 2 with the package's programs and its example letter.
export CASMGR_RUNDIR=$run_dir
"$root/usr/bin/casmgr" -b 1 -d "$run_dir/board1" -n 5551001 2>"$run_dir/board1.log" &
managers=$!
"$root/usr/bin/casmgr" -b 2 -d "$run_dir/board2" -n 5551002 2>"$run_dir/board2.log" &
managers="$managers $!"
for attempt in $(seq 50); do
    [ -S "$run_dir/cas-CB.sock" ] && [ -S "$run_dir/cas-CC.sock" ] && break
    sleep 0.2
done
report=$("$root/usr/bin/ksstat" -b 1 2>&1)
echo "$report" | grep -q "FAX BOARD #1 STATUS" || fail "ksstat against the unpacked casmgr: $report $(cat "$run_dir/board1.log")"
if [ -x "$root/usr/bin/kssend" ] && [ -x "$root/usr/bin/ksans" ]; then
    "$root/usr/bin/ksans" 1 -b 2 >/dev/null 2>&1
    sent=$(cd "$root/usr/share/doc/kestro/examples" && "$root/usr/bin/kssend" letter.txt 5551002 -a "Sales Office" -b 1 2>&1) ||
        fail "kssend from the package: $sent"
    received=
    for attempt in $(seq 120); do
        "$root/usr/bin/ksstat" -b 2 2>/dev/null | grep -Eq 'Events RECEIVED +│ +1 ' && { received=yes; break; }
        sleep 0.5
    done
    [ -n "$received" ] || fail "board 2 received no fax from board 1: $(cat "$run_dir/board1.log" "$run_dir/board2.log")"
else
    echo "note: kssend or ksans is not built: no fax sent"
fi
kill $managers
for manager in $managers; do
    wait "$manager" || fail "an unpacked casmgr did not stop cleanly"
done
managers=

echo "test-deb.sh: $(( $(date +%s) - started )) s"
[ $status -eq 0 ] && echo "test-deb.sh: passed"
exit $status
