#!/usr/bin/env python3
"""Figures of the SIP benchmark, read from what a step left behind.

  sip_figures.py calls MODE SENT.pcx PAIRDIR...
      Each pair's call: board A's log (how the call ended, its wall time from
      the dial to the hang-up, whether it moved to T.38) and board B's
      received fax (one DCX page, pixel for pixel the page sent, as netpbm
      decodes both). MODE t38: the call must have switched to T.38; g711:
      it must have stayed on audio. Prints
      "delivered ended slowest-seconds median-seconds" (seconds of the calls
      that ended), and on stderr, for each pair that did not deliver, why.

  sip_figures.py setup CAPTURE PORT
      Set-up times of the calls in a capture of Kamailio's UDP PORT: from a
      caller's first INVITE reaching Kamailio to the 200 OK for an INVITE
      that Kamailio sends back to that caller's port (the 407 challenge and
      the authenticated INVITE in between). Prints
      "calls median-ms worst-ms".
"""
import collections
import os
import re
import statistics
import struct
import subprocess
import sys

DCX_MAGIC = 987654321
ENDED = re.compile(r"event [0-9A-F]+: (complete|failed with CAS code [0-9A-F]+.*)$")
WALL_TIME = re.compile(r"wall time ([0-9.]+) s")


def netpbm_bitmap(pcx):
    """The page as raw PBM, as netpbm decodes it (the same tools the tests use)."""
    convert = subprocess.run(["sh", "-c", "pcxtoppm | ppmtopgm | pgmtopbm -threshold"],
                             input=pcx, capture_output=True, timeout=60)
    return convert.stdout if convert.returncode == 0 else None


def dcx_pages(data):
    if len(data) < 8 or struct.unpack_from("<I", data, 0)[0] != DCX_MAGIC:
        return None
    offsets = []
    for i in range(1, 1024):
        if 4 * i + 4 > len(data):
            return None
        offset = struct.unpack_from("<I", data, 4 * i)[0]
        if offset == 0:
            break
        offsets.append(offset)
    ends = offsets[1:] + [len(data)]
    if any(not (0 < start < end <= len(data)) for start, end in zip(offsets, ends)):
        return None
    return [data[start:end] for start, end in zip(offsets, ends)]


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def check_pair(pair, mode, sent_bitmap):
    """(ended, wall seconds or None, why it did not deliver or None)."""
    log = read_text(os.path.join(pair, "a.log"))
    outcome = None
    wall = None
    for line in log.splitlines():
        found = ENDED.search(line)
        if found:
            outcome = found.group(1)
            break
        seconds = WALL_TIME.search(line)
        if seconds:
            wall = float(seconds.group(1))
    if outcome is None:
        return False, None, "the call did not end"
    if outcome != "complete":
        return True, wall, "the call " + outcome
    switched = "switched to T.38" in log
    if mode == "t38" and not switched:
        return True, wall, "the call did not switch to T.38"
    if mode == "g711" and switched:
        return True, wall, "the call switched to T.38"
    received = os.path.join(pair, "b", "RECEIVED")
    names = sorted(os.listdir(received)) if os.path.isdir(received) else []
    if len(names) != 1:
        return True, wall, "%d received files" % len(names)
    with open(os.path.join(received, names[0]), "rb") as f:
        pages = dcx_pages(f.read())
    if pages is None:
        return True, wall, "the received file is no DCX"
    if len(pages) != 1:
        return True, wall, "%d pages received" % len(pages)
    if netpbm_bitmap(pages[0]) != sent_bitmap:
        return True, wall, "the received page differs from the page sent"
    return True, wall, None


def calls(mode, sent_pcx, pairs):
    with open(sent_pcx, "rb") as f:
        sent_bitmap = netpbm_bitmap(f.read())
    if not sent_bitmap:
        sys.exit("netpbm cannot decode " + sent_pcx)
    delivered = ended = 0
    seconds = []
    reasons = collections.Counter()
    for pair in pairs:
        call_ended, wall, why = check_pair(pair, mode, sent_bitmap)
        ended += call_ended
        if wall is not None:
            seconds.append(wall)
        if why is None:
            delivered += 1
        else:
            reasons[why] += 1
            print("pair %s: %s" % (os.path.basename(pair), why), file=sys.stderr)
    slowest = "%.1f" % max(seconds) if seconds else "0"
    median = "%.1f" % statistics.median(seconds) if seconds else "0"
    print(delivered, ended, slowest, median)


def setup(capture, port):
    fields = subprocess.run(
        ["tshark", "-n", "-r", capture, "-d", "udp.port==%d,sip" % port, "-Y", "sip",
         "-T", "fields", "-E", "separator=/t",
         "-e", "frame.time_epoch", "-e", "udp.srcport", "-e", "udp.dstport", "-e", "sip.Call-ID",
         "-e", "sip.Method", "-e", "sip.Status-Code", "-e", "sip.CSeq.method"],
        capture_output=True, text=True, timeout=600)
    if fields.returncode != 0:
        sys.exit("tshark cannot read %s: %s" % (capture, fields.stderr.strip()[:300]))
    invited = {}   # Call-ID: (time of the first INVITE, the caller's port)
    answered = {}  # Call-ID: time of the 200 OK back to the caller
    for line in fields.stdout.splitlines():
        cells = line.split("\t")
        if len(cells) < 7:
            continue
        when, source, destination, call_id, method, status, cseq_method = cells[:7]
        if method == "INVITE" and int(destination) == port and call_id not in invited:
            invited[call_id] = (float(when), source)
        elif (status == "200" and cseq_method == "INVITE" and int(source) == port and call_id in invited
              and destination == invited[call_id][1] and call_id not in answered):
            answered[call_id] = float(when)
    times = sorted((answered[c] - invited[c][0]) * 1000 for c in answered)
    if not times:
        print(0, 0, 0)
        return
    print(len(times), "%.1f" % statistics.median(times), "%.1f" % times[-1])


def main(args):
    if len(args) >= 3 and args[0] == "calls" and args[1] in ("t38", "g711"):
        calls(args[1], args[2], args[3:])
    elif len(args) == 3 and args[0] == "setup":
        setup(args[1], int(args[2]))
    else:
        sys.exit("usage: sip_figures.py calls t38|g711 SENT.pcx PAIRDIR... | setup CAPTURE PORT")


if __name__ == "__main__":
    main(sys.argv[1:])
