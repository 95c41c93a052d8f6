#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz harness into fuzz/corpus/<harness>/.

Seeds are small valid inputs and near misses; PCX pages come from netpbm and
ImageMagick so that the page reader starts from other tools' files. Inputs
that once crashed a harness are kept beside these as regression cases
(named crash-*); this script leaves them alone."""
import os, struct, subprocess, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def put(harness, name, data):
    os.makedirs(os.path.join(CORPUS, harness), exist_ok=True)
    with open(os.path.join(CORPUS, harness, name), "wb") as f:
        f.write(data)


def text(value, width):
    raw = value.encode()[: width - 1]
    return raw + b"\0" * (width - len(raw))


def header(event=0, transfer=1, status=1, files=0, offset=383, phone="5551212", tag="seed",
           station="", to="Smith", sender="Jones", logo=""):
    h = bytearray(383)
    struct.pack_into("<BBhHHHH", h, 0, event, transfer, status, 0x6000, 0x5A21, files, offset)
    h[12:59] = text(phone, 47)
    h[59:123] = text(tag, 64)
    h[218:239] = text(station, 21)
    h[239:271] = text(to, 32)
    h[271:303] = text(sender, 32)
    h[303:383] = text(logo, 80)
    return bytes(h)


def record(path, ftype=1, status=0, size=0):
    r = bytearray(128)
    r[0] = ftype
    r[2] = status
    struct.pack_into("<i", r, 7, size)
    r[15:95] = text(path, 80)
    r[96] = 11
    return bytes(r)


def control_files():
    cover = b"Dear Smith,\r\nthe report follows.\r\n\x0cPage two of the cover\r\n"
    put("control_file", "send-one-pcx", header(files=1) + record("/tmp/report.pcx"))
    put("control_file", "send-cover", header(files=2, offset=383 + len(cover)) + cover
        + record("/tmp/a.dcx", 2) + record("/tmp/b.txt", 0))
    put("control_file", "group-send", header(event=4, phone="23C0A001.GCF", files=1) + record("/tmp/a.pcx"))
    put("control_file", "group-bad-name", header(event=4, phone="../x.gcf", files=1) + record("/tmp/a.pcx"))
    put("control_file", "file-transfer", header(transfer=2, files=1) + record("/tmp/data.bin", 0))
    put("control_file", "receive", header(event=1, files=1) + record("/cas/RECEIVED/FAX1.DCX", 2, 0, 1234))
    put("control_file", "lying-count", header(files=9) + record("/tmp/a.pcx"))
    put("control_file", "offset-in-header", header(files=1, offset=100) + record("/tmp/a.pcx"))
    put("control_file", "offset-past-end", header(files=1, offset=0xFFFF) + record("/tmp/a.pcx"))
    unterminated = bytearray(header(files=1) + record("/tmp/a.pcx"))
    unterminated[59:123] = b"T" * 64
    put("control_file", "tag-unterminated", bytes(unterminated))
    put("control_file", "short", header()[:200])
    group = b"".join(bytes([1, 0, 0]) + text("555%04d" % i, 47) + text("Name %d" % i, 32) + b"\0" * 46
                     for i in range(3))
    put("control_file", "group-file", group)


def request(function, dl=0, dh=0, flags=0, bx=0, cx=0, payload=b""):
    return struct.pack("<BBBBHHHH", function, dl, dh, flags, bx, cx, len(payload), 0x4B43) + payload


def requests():
    walk = request(0x05, 0, 0, 0, 0xFFFF, 0) + request(0x06) + request(0x05, 1, 0, 0, 0xFFFF) + request(0x06, 1)
    put("request", "install-check", b"\0" + request(0x00))
    put("request", "walk-queues", b"\0" + walk + request(0x05, 2, 0, 0, 0xFFFF) + request(0x06, 2))
    put("request", "walk-bytewise", b"\x01" + walk)
    put("request", "open-files", b"\x05" + request(0x07, 0, 0, 0, 1, 0) + request(0x07, 1, 0, 0, 2, 0)
        + request(0x07, 1, 0, 0, 2, 1) + request(0x07, 3, 0, 0, 1, 0))
    put("request", "status", b"\0" + request(0x0E) + request(0x10) + request(0x11, 0) + request(0x11, 1)
        + request(0x12) + request(0x0F, 0, 0, 0, 0) + request(0x02))
    put("request", "autoreceive-set", b"\0" + request(0x0F, 1, 0, 0, 3) + request(0x0F, 0))
    put("request", "submit-no-descriptor", b"\x07" + request(0x01, 0, 0, 1, 0, 0, b"/tmp/task.tmp"))
    put("request", "move-no-descriptor", b"\0" + request(0x14, 0, 0, 1, 2, 0, b"/tmp/dest.dcx"))
    put("request", "delete-missing", b"\0" + request(0x08, 0, 0, 0, 0x7777) + request(0x08, 2, 0, 0, 1))
    put("request", "bad-magic", b"\0" + request(0x00)[:10] + b"XX" + request(0x00))
    put("request", "oversized-payload", b"\0" + struct.pack("<BBBBHHHH", 1, 0, 0, 0, 0, 0, 4000, 0x4B43))
    put("request", "cut-off", b"\x03" + request(0x01, 0, 0, 0, 0, 0, b"/tmp/x" * 10)[:30])
    put("request", "unknown-function", b"\0" + request(0x7F) + request(0xFF, 9, 9, 0, 9, 9, b"x"))


def configs():
    block = bytearray(576)
    block[0:4] = b"KCF1"
    block[4:36] = text("Kestro Sales", 32)
    block[36:57] = text("+1 555 1212", 21)
    block[57:70] = text("LOGO.PCX", 13)
    block[70] = 2
    block[71] = ord("B")
    block[72] = 2
    struct.pack_into("<H", block, 73, 2)
    struct.pack_into("<h", block, 574, 100)
    put("config", "default", bytes(block))
    put("config", "with-trailer", bytes(block) + b"trailing bytes kept")
    foreign = bytearray(576)
    struct.pack_into("<h", foreign, 574, 25)
    put("config", "foreign", bytes(foreign))
    negative = bytearray(block)
    struct.pack_into("<h", negative, 574, -5)
    put("config", "negative-limit", bytes(negative))
    unterminated = bytearray(block)
    unterminated[4:70] = b"S" * 66
    put("config", "unterminated-texts", bytes(unterminated))
    put("config", "short", bytes(block[:300]))
    put("config", "empty", b"")


def dcx(pages):
    table = 4 + 4 * (len(pages) + 1)
    offsets, position = [], table
    for page in pages:
        offsets.append(position)
        position += len(page)
    return struct.pack("<I", 987654321) + b"".join(struct.pack("<I", o) for o in offsets) + b"\0\0\0\0" + b"".join(pages)


def pages():
    with tempfile.TemporaryDirectory() as scratch:
        def made(command, name):
            out = os.path.join(scratch, name)
            subprocess.run(command + " > " + out, shell=True, check=True, stderr=subprocess.DEVNULL)
            return open(out, "rb").read()

        pcx1 = made("pbmtext -builtin fixed 'FAX 1' | ppmtopcx -packed", "t1.pcx")
        pcx_small = made("pbmmake -black 9 3 | ppmtopcx -packed", "s.pcx")
        pcx8 = made("pbmtext -builtin fixed 'Grey' | pnmtopng | convert png:- -type Palette pcx:-", "g.pcx")
        pcx24 = made("pbmtext -builtin fixed 'RGB' | pnmtopng | convert png:- -type TrueColor pcx:-", "c.pcx")
        put("pages", "netpbm-1bit.pcx", pcx1)
        put("pages", "netpbm-9x3.pcx", pcx_small)
        put("pages", "imagemagick-8bit.pcx", pcx8)
        put("pages", "imagemagick-24bit.pcx", pcx24)
        put("pages", "two-pages.dcx", dcx([pcx1, pcx_small]))
        put("pages", "truncated.pcx", pcx1[: len(pcx1) // 2])
        put("pages", "header-only.pcx", pcx1[:128])
        put("pages", "dcx-offset-outside", struct.pack("<III", 987654321, 99999, 0) + pcx_small)
        put("pages", "dcx-overlapping", dcx([pcx_small])[:8] + struct.pack("<II", 12, 0) + pcx_small)


def print_reader():
    # The page seeds again, each read as a .DCX (first byte 0) and a .PCX (1).
    for name in sorted(os.listdir(os.path.join(CORPUS, "pages"))):
        data = open(os.path.join(CORPUS, "pages", name), "rb").read()
        put("print_reader", "dcx-" + name, b"\0" + data)
        put("print_reader", "pcx-" + name, b"\1" + data)


def send_files():
    put("send_files", "phone-book", b"\x03SMIth | 555-1212 | John Smith\r\n; comment line\r\n"
        b"JON|5551213|Jones|14:30|12/25/26 ; trailing\r\n|only|\n")
    put("send_files", "list-file", b"\x00report.pcx | 5551212 | Smith | 09:15\r\nletter.txt|5551213\r\n;x\r\n")
    put("send_files", "argument-file", b'\x00report.pcx 5551212 -a "John Smith" -c cover.txt\r\n-t "unterminated\n')
    put("send_files", "long-lines", b"\x05" + b"A" * 300 + b"|" + b"B" * 200 + b"\r\n" + b'"' + b' "' * 400 + b"\n")


def cover_texts():
    put("cover_text", "letter", b"\x00Dear Smith,\r\n\r\nThe report is attached.\r\n\tRegards\r\n")
    put("cover_text", "wide-form-feeds", b"\x01" + b"x" * 200 + b"\x0c\x0cpage three\n")
    put("cover_text", "cp437", b"\x06\xc9\xcd\xcd\xbb\r\n\xba  \xba\r\n\xc8\xcd\xcd\xbc\r\n")
    put("cover_text", "utf8-broken", b"\x02caf\xc3\xa9 \xe2\x94\x8c\xe2\x94 \xff\xfe\r\n")
    put("cover_text", "short-page", b"\x44" + b"line\n" * 80)


def line_frame(kind, payload=b""):
    return struct.pack("<BBH", kind, 0, len(payload)) + payload


def line_link():
    info = lambda kind, text: line_frame(7, bytes([kind]) + text)
    put("line_link", "fax-call", line_frame(1, b"5551212") + line_frame(4) + line_frame(4)
        + info(1, b"Dear Smith,\r\nsee attached\r\n") + info(2, b"Jones") + info(3, b"fax")
        + line_frame(6, b"\0" + b"\x10\x00" * 640))
    put("line_link", "t38-call", line_frame(1, b"5551212") + info(4, b"40000") + info(3, b"t38") + line_frame(11, b"\x01"))
    put("line_link", "file-transfer", line_frame(1, b"100") + info(3, b"files") + line_frame(9, b"\x01report.pcx")
        + line_frame(9, b"\x02" + b"A" * 100) + line_frame(9, b"\x03") + line_frame(9, b"\x01../../.bashrc")
        + line_frame(9, b"\x01-rf .tmp-1") + line_frame(10))
    put("line_link", "hostile-text", line_frame(1, b"555\n2026-01-01 casmgr: forged")
        + info(2, b"\x1b]0;x\x07\x1b[2J\xc2\x9b") + info(3, b"fa\x9bx"))
    put("line_link", "many-infos", line_frame(1, b"1") + info(2, b"x") * 20 + info(3, b"fax"))
    put("line_link", "cut-off", line_frame(1, b"5551212") + struct.pack("<BBH", 7, 0, 500) + b"\x02abc")


def modem_input():
    # First byte: read sizes; second: the data limit; then what a modem says.
    put("modem_input", "dialogue", b"\x07\x10" + b"\r\nOK\r\n24,48,72,73,74,96,97,98,121,122,145,146\r\n"
        b"(0-2),1.0\r\nRING\r\nNMBR = 5551234\r\nCONNECT 14400\r\n+FCERROR\r\nNO CARRIER\r\n")
    put("modem_input", "hdlc-frame", b"\x03\x01" + b"\xff\x13\x80\x10\x10\x00\x46\x10\x1a\x10\x03\r\nOK\r\n")
    put("modem_input", "page-data", b"\x3f\x40" + bytes(range(256)) * 4 + b"\x10\x10\x10\x03NO CARRIER\r\n")
    put("modem_input", "hostile", b"\x00\x00" + b"A" * 600 + b"\r\x1b[2J\x10\x10\x10" + b"\n" * 40
        + b"\x10\x41\x10\x1a\x10")


control_files()
requests()
configs()
pages()
cover_texts()
send_files()
print_reader()
line_link()
modem_input()
