# Disk full and I/O errors (needs root for the mounts):
#  - the CAS directory on a 1 MiB tmpfs and on an 8 MiB loop-mounted ext4,
#    filled with submissions and a move; every refusal is a CAS error, the
#    store holds exactly what was acknowledged, the manager keeps running and
#    takes submissions again once events are deleted;
#  - ENOSPC and EIO injected by strace at every write, fsync, rename, open and
#    removal of a submission, a move and a deletion.
set -u
root=$KESTRO_ROOT
build=$root/build
cmake --build "$build" -j2 --target rel_faults rel_client casmgr >/dev/null || { echo "diskfull: build failed"; exit 1; }
status=0
faults=0
points=0
refused=0
mnt=$(mktemp -d)
image=$(mktemp)
cleanup() { umount "$mnt" 2>/dev/null; rm -rf "$mnt" "$image"; }
trap cleanup EXIT

count() { # adds the figures of a result line
    local line=$1
    faults=$((faults + $(echo "$line" | sed -n 's/.*faults \([0-9]*\)$/\1/p')))
    refused=$((refused + $(echo "$line" | sed -n 's/.* \([0-9]*\) requests refused.*/\1/p')))
}

if mount -t tmpfs -o size=1m tmpfs "$mnt"; then
    out=$("$build/tests/rel_faults" full "$mnt") || status=1
    echo "$out"
    line=$(echo "$out" | tail -1)
    count "$line"
    umount "$mnt"
else
    echo "diskfull: cannot mount a tmpfs (not root?)"; status=1
fi
truncate -s 8M "$image"
if mkfs.ext4 -q -F "$image" && mount -o loop "$image" "$mnt"; then
    out=$("$build/tests/rel_faults" full "$mnt") || status=1
    echo "$out"
    line=$(echo "$out" | tail -1)
    count "$line"
    umount "$mnt"
else
    echo "diskfull: cannot mount an ext4 image (not root?)"; status=1
fi
for injection in "write ENOSPC" "write EIO" "pwrite64 ENOSPC" "fsync EIO" "fsync ENOSPC" "renameat ENOSPC" \
                 "renameat EIO" "openat ENOSPC" "openat EIO" "unlinkat EIO"; do
    out=$("$build/tests/rel_faults" errors $injection) || status=1
    echo "$out"
    line=$(echo "$out" | tail -1)
    count "$line"
    points=$((points + $(echo "$line" | sed -n 's/.*: \([0-9]*\) injection points.*/\1/p')))
done
echo "diskfull: 2 full file systems and $points injected errors; $refused requests refused with a CAS error; $faults faults"
exit $status
