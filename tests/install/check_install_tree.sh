#!/bin/sh
# cmake --install into a staging directory (DESTDIR) with an explicit
# prefix: every program, page, example and unit lands where it belongs,
# nothing else is installed, and no installed file points back into the
# build tree or the staging directory.
# Usage: check_install_tree.sh BUILD_DIR SOURCE_DIR PREFIX PROGRAM...
set -u
build_dir=$1
source_dir=$2
prefix=$3
shift 3
programs=$*

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

if ! output=$(DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" 2>&1); then
    echo "FAIL: cmake --install: $output"
    exit 1
fi
root=$stage$prefix

expected=$work/expected
: >"$expected"
for program in $programs; do
    echo "bin/$program" >>"$expected"
    [ -x "$root/bin/$program" ] || fail "bin/$program is not an executable"
    if readelf -d "$root/bin/$program" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -qF "$build_dir"; then
        fail "bin/$program still looks for libraries in the build tree"
    fi
done
for page in kssend ksnext ksrecv ksdel ksprint ksmon ksabort ksstat ksans kslog cnvdcx dcxexport; do
    echo "share/man/man1/$page.1" >>"$expected"
    cmp -s "$source_dir/man/$page.1" "$root/share/man/man1/$page.1" || fail "share/man/man1/$page.1 missing or not the page"
done
echo "share/man/man8/casmgr.8" >>"$expected"
cmp -s "$source_dir/man/casmgr.8" "$root/share/man/man8/casmgr.8" || fail "share/man/man8/casmgr.8 missing or not the page"
for example in README KESTRO.PH customers.phn mailing.lst cover.txt letter.txt fax-to-email fax-to-email.conf kamailio/kamailio.cfg; do
    echo "share/doc/kestro/examples/$example" >>"$expected"
    cmp -s "$source_dir/examples/$example" "$root/share/doc/kestro/examples/$example" ||
        fail "share/doc/kestro/examples/$example missing or not the example"
done
echo "share/doc/kestro/examples/casmgr-fax-to-email.conf" >>"$expected"
cmp -s "$source_dir/packaging/systemd/casmgr-fax-to-email.conf" "$root/share/doc/kestro/examples/casmgr-fax-to-email.conf" ||
    fail "share/doc/kestro/examples/casmgr-fax-to-email.conf missing or not the drop-in"
[ -x "$root/share/doc/kestro/examples/fax-to-email" ] || fail "the fax-to-email example is not executable"
cat >>"$expected" <<UNITS
lib/systemd/system/casmgr@.service
lib/systemd/user/casmgr@.service
lib/sysusers.d/kestro.conf
lib/tmpfiles.d/kestro.conf
UNITS
cmp -s "$source_dir/packaging/systemd/kestro.sysusers" "$root/lib/sysusers.d/kestro.conf" ||
    fail "lib/sysusers.d/kestro.conf is not the sysusers file"
cmp -s "$source_dir/packaging/systemd/kestro.tmpfiles" "$root/lib/tmpfiles.d/kestro.conf" ||
    fail "lib/tmpfiles.d/kestro.conf is not the tmpfiles file"
for unit in system user; do
    file=$root/lib/systemd/$unit/casmgr@.service
    grep -q "^ExecStart=$prefix/bin/casmgr " "$file" 2>/dev/null ||
        fail "lib/systemd/$unit/casmgr@.service does not start $prefix/bin/casmgr"
done

# Exactly these files, all inside the prefix, none naming the stage.
(cd "$stage" && find . \( -type f -o -type l \) -print) | sed "s|^\.$prefix/||" | sort >"$work/installed"
sort -o "$expected" "$expected"
unexpected=$(comm -13 "$expected" "$work/installed")
missing=$(comm -23 "$expected" "$work/installed")
[ -z "$unexpected" ] || fail "installed but not expected: $unexpected"
[ -z "$missing" ] || fail "expected but not installed: $missing"
if grep -rlF "$stage" "$root" >/dev/null 2>&1; then
    fail "installed files name the staging directory: $(grep -rlF "$stage" "$root")"
fi

exit $status
