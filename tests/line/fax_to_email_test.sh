#!/bin/sh
# Fax to e-mail end to end: examples/fax-to-email as board 2's reception
# command, postfix delivering locally. A fax sent from board 1 must arrive in
# the local mailbox of "nobody" as a mail whose PDF attachment pdftoppm
# renders to the sent pages. First the script alone, with a sendmail that
# records what it is given: a station ID and number that try to add headers.
# Usage: fax_to_email_test.sh SOURCE_DIR BIN_DIR
set -u
source_dir=$1
bin_dir=$2
script=$source_dir/examples/fax-to-email
# Deadlines: for a concurrent run of this test to finish with the mail
# server, and for postfix to start.
LOCK_WAIT_SECONDS=150
POSTFIX_START_SECONDS=60

# A missing prerequisite skips the test (77), or fails it under CI.
missing() {
    echo "fax_to_email_test: $*"
    [ -n "${CI:-}" ] && exit 1
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in postfix postconf sendmail flock timeout pdftoppm python3 base64 pbmtext ppmtopcx; do
    command -v "$tool" >/dev/null 2>&1 || missing "$tool is not installed (scripts/deps.sh installs it)"
done
[ "$(id -u)" -eq 0 ] || missing "starting postfix needs root"

work=$(mktemp -d /tmp/kestro-mail-XXXXXX)
chmod 755 "$work"
managers=""
started_postfix=no
cleanup() {
    for pid in $managers; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    if [ "$started_postfix" = yes ]; then
        postfix stop >/dev/null 2>&1
        cp "$work/main.cf.saved" /etc/postfix/main.cf
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# An interrupted run cleans up too: postfix stopped and its settings restored.
trap 'exit 1' HUP INT TERM

# 1. The script alone: what reaches sendmail.
cat >"$work/fake-sendmail" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$work/fake-args"
cat >"$work/fake-mail"
EOF
chmod 755 "$work/fake-sendmail"
pbmtext -builtin fixed 'Invoice 4711' | pnmpad -white -width 1728 -height 600 -left 100 -top 100 >"$work/page1.pbm"
pbmmake -black 400 300 | pnmpad -white -width 1728 -height 900 -left 600 -top 300 >"$work/page2.pbm"
for n in 1 2; do ppmtopcx "$work/page$n.pbm" >"$work/page$n.pcx" 2>/dev/null; done
python3 - "$work/page1.pcx" "$work/page2.pcx" "$work/direct.dcx" <<'EOF' || fail "no DCX fixture"
import struct, sys
pages = [open(p, "rb").read() for p in sys.argv[1:-1]]
table, offset = b"", 4 + 4 * (len(pages) + 1)
for page in pages:
    table += struct.pack("<I", offset)
    offset += len(page)
open(sys.argv[-1], "wb").write(struct.pack("<I", 987654321) + table + struct.pack("<I", 0) + b"".join(pages))
EOF
cat >"$work/direct.conf" <<EOF
to = nobody
sendmail = $work/fake-sendmail
dcxexport = $bin_dir/dcxexport
EOF
FAX_TO_EMAIL_SETTINGS=$work/direct.conf "$script" "$work/direct.dcx" 00A1 0000 2 \
    "$(printf 'EVIL\r\nBcc: root')" "$(printf '5551001\nX-Evil: 1')" >/dev/null ||
    fail "fax-to-email failed on its own"
[ "$(cat "$work/fake-args")" = "$(printf -- '-i\n--\nnobody')" ] || fail "sendmail got: $(cat "$work/fake-args")"
python3 - "$work/fake-mail" <<'EOF' || fail "the headers of the mail are not the script's own"
import email, sys
message = email.message_from_binary_file(open(sys.argv[1], "rb"))
assert sorted(message.keys()) == ["Content-Type", "Date", "MIME-Version", "Subject", "To"], message.keys()
assert message["Subject"] == "Fax from EVIL??Bcc: root (5551001?X-Evil: 1), 2 page(s)", message["Subject"]
EOF
echo "ok: the script keeps the caller's text inside the Subject"

# 2. A real mail server for local delivery only. The machine has one postfix
# and one mailbox: a run of this test from another build tree must not start,
# reconfigure or stop it under this one, so the rest of the test holds a lock
# (released when this shell ends, however it ends). Nothing started from here
# on keeps the lock's descriptor.
exec 9>/run/kestro-fax-to-email.lock || fail "cannot open /run/kestro-fax-to-email.lock"
flock -w "$LOCK_WAIT_SECONDS" 9 ||
    fail "another run of this test held the mail server for $LOCK_WAIT_SECONDS s"
if postfix status >/dev/null 2>&1; then
    echo "postfix is running already; using it as it is configured"
else
    cp /etc/postfix/main.cf "$work/main.cf.saved"
    # shellcheck disable=SC2016  # $myhostname is postfix's own variable
    postconf -e "inet_interfaces = loopback-only" "default_transport = error:local delivery only" \
        "relay_transport = error:local delivery only" "relayhost =" \
        'mydestination = localhost, $myhostname, localhost.localdomain' || fail "postconf failed"
    started_postfix=yes
    # postfix start returns once the master has initialised or failed; on a
    # loaded machine that takes a while, so it gets its own deadline.
    timeout "$POSTFIX_START_SECONDS" postfix start >"$work/postfix-start.log" 2>&1 9>&- ||
        fail "postfix did not start within $POSTFIX_START_SECONDS s: $(cat "$work/postfix-start.log")"
    postfix status >/dev/null 2>&1 || fail "postfix start succeeded but postfix is not running"
fi
mailbox=/var/mail/nobody
before=$(stat -c %s "$mailbox" 2>/dev/null || echo 0)

# 3. Two boards; board 2 mails what it receives.
export CASMGR_RUNDIR="$work/run"
mkdir -p "$CASMGR_RUNDIR" "$work/board1" "$work/board2"
printf 'to = nobody\ndcxexport = %s/dcxexport\n' "$bin_dir" >"$work/fax-to-email.conf"
export FAX_TO_EMAIL_SETTINGS="$work/fax-to-email.conf"
printf 'reception_command = %s\n' "$script" >"$work/board2/SETTINGS"
chmod 600 "$work/board2/SETTINGS"
"$bin_dir/casmgr" -b 1 -d "$work/board1/" -n 5551001 2>"$work/board1.log" 9>&- &
managers="$managers $!"
"$bin_dir/casmgr" -b 2 -d "$work/board2/" -n 5551002 2>"$work/board2.log" 9>&- &
managers="$managers $!"
for socket in cas-CB.sock cas-CC.sock; do
    for _ in $(seq 100); do [ -S "$CASMGR_RUNDIR/$socket" ] && break; sleep 0.1; done
done
"$bin_dir/ksans" 1 -b 2 -q >/dev/null
# Fine resolution (-0): the pages travel and arrive as they were drawn.
"$bin_dir/kssend" "$work/page1.pcx" "$work/page2.pcx" 5551002 -0 -k -h -q -b 1 >/dev/null ||
    fail "kssend failed"

# 4. The mail arrives with the pages.
for _ in $(seq 600); do
    after=$(stat -c %s "$mailbox" 2>/dev/null || echo 0)
    [ "$after" -gt "$before" ] && grep -q '^--kestro-.*--$' "$mailbox" 2>/dev/null && break
    sleep 0.1
done
[ "$after" -gt "$before" ] || fail "no mail arrived; board 2 logged: $(cat "$work/board2.log")"
tail -c +"$((before + 1))" "$mailbox" >"$work/arrived"
python3 - "$work/arrived" "$work/attachment.pdf" <<'EOF' || fail "no PDF attachment in: $(head -c 2000 "$work/arrived")"
import email, sys
message = email.message_from_binary_file(open(sys.argv[1], "rb"))
assert message["Subject"].startswith("Fax from "), message["Subject"]
assert "(5551001), 2 page(s)" in message["Subject"], message["Subject"]
parts = [p for p in message.walk() if p.get_content_type() == "application/pdf"]
assert len(parts) == 1 and parts[0].get_filename().endswith(".pdf")
open(sys.argv[2], "wb").write(parts[0].get_payload(decode=True))
EOF
pdftoppm -mono -rx 204 -ry 196 "$work/attachment.pdf" "$work/rendered" || fail "pdftoppm cannot render the attachment"
python3 - "$work/page1.pbm" "$work/rendered-1.pbm" "$work/page2.pbm" "$work/rendered-2.pbm" <<'EOF' || fail "the rendered pages differ from the sent ones"
import sys
def pbm(path):
    data = open(path, "rb").read()
    fields, at = [], 2
    while len(fields) < 2:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while data[at:at + 1].isdigit():
            at += 1
        fields.append(int(data[start:at]))
    width, height = fields
    return width, height, data[at + 1:at + 1 + (width + 7) // 8 * height]
for sent, rendered in zip(sys.argv[1::2], sys.argv[2::2]):
    assert pbm(sent) == pbm(rendered), (sent, pbm(sent)[:2], pbm(rendered)[:2])
EOF
grep -q "reception command: fax-to-email: event .*, 2 page(s) from .*, mailed to nobody" "$work/board2.log" ||
    fail "board 2 did not log the mailing: $(cat "$work/board2.log")"
[ "$("$bin_dir/ksrecv" -b 2 -q >/dev/null 2>&1; echo $?)" -eq 1 ] || fail "the fax left the receive queue"
echo "ok: the fax arrived in $mailbox as a PDF of the sent pages"
