#!/usr/bin/env python3
"""A lean SNMPv1 agent for the walk benchmark: serves a .snmprec table from
memory and answers GET and GETNEXT of any number of variables, as a printer
does, after a fixed delay per request (the printer's own time to answer).

Usage: table_agent.py PORT FILE,DELAY_MS
Only 127.0.0.1 is ever bound.  The BER helpers are the test responder's.
"""
import bisect
import os
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "discovery"))
import responder  # noqa: E402

NO_SUCH_NAME = 2


def load(path):
    table = []
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("|", 2)
            if len(parts) != 3:
                continue
            name = tuple(int(s) for s in parts[0].split("."))
            if parts[1] == "2":
                value = responder.enc_int(int(parts[2]))
            elif parts[1] == "4":
                value = responder.tlv(responder.OCTET_STRING, parts[2].encode())
            else:
                continue
            table.append((name, value))
    table.sort()
    return [n for n, _ in table], [v for _, v in table]


def requested_names(packet):
    """(community, pdu type, request id, every requested OID) of a v1 message."""
    _, msg, _ = responder.read(packet, 0)
    _, _, p = responder.read(msg, 0)
    _, community, p = responder.read(msg, p)
    pdu_type, pdu, _ = responder.read(msg, p)
    _, reqid, p = responder.read(pdu, 0)
    _, _, p = responder.read(pdu, p)
    _, _, p = responder.read(pdu, p)
    _, vbl, _ = responder.read(pdu, p)
    names, q = [], 0
    while q < len(vbl):
        _, vb, q = responder.read(vbl, q)
        _, name, _ = responder.read(vb, 0)
        names.append(responder.dec_oid(name))
    return community, pdu_type, int.from_bytes(reqid, "big", signed=True), names


def reply(community, reqid, varbinds, status=0, index=0):
    vbl = b"".join(responder.tlv(responder.SEQUENCE, responder.enc_oid(o) + v) for o, v in varbinds)
    pdu = (responder.enc_int(reqid) + responder.enc_int(status) + responder.enc_int(index) +
           responder.tlv(responder.SEQUENCE, vbl))
    return responder.tlv(responder.SEQUENCE, responder.enc_int(0) + responder.tlv(responder.OCTET_STRING, community) +
                         responder.tlv(responder.RESPONSE, pdu))


def main():
    port = int(sys.argv[1])
    path, delay = sys.argv[2].rsplit(",", 1)
    delay = float(delay) / 1000.0
    names, values = load(path)
    null = responder.tlv(responder.NULL, b"")
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", port))
    while True:
        packet, peer = sock.recvfrom(65535)
        try:
            community, pdu_type, reqid, asked = requested_names(packet)
        except (IndexError, ValueError):
            continue
        answer, failed = [], 0
        for i, name in enumerate(asked):
            if pdu_type == responder.GET:
                k = bisect.bisect_left(names, name)
                found = k < len(names) and names[k] == name
            else:
                k = bisect.bisect_right(names, name)
                found = k < len(names)
            if not found:
                failed = i + 1
                break
            answer.append((names[k], values[k]))
        if delay > 0:
            time.sleep(delay)
        if failed:
            out = reply(community, reqid, [(n, null) for n in asked], NO_SUCH_NAME, failed)
        else:
            out = reply(community, reqid, answer)
        sock.sendto(out, peer)


if __name__ == "__main__":
    main()
