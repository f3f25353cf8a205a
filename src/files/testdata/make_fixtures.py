#!/usr/bin/env python3
"""Writes the hand-made fixtures of the file-format tests, byte by byte,
without the program's own writers, so that a fault in a writer cannot hide
in its own fixture. Run it in this folder; the files are committed."""
import struct

CR = b'\r'


def t(s):
    return s.encode('latin-1') + CR


def n(v):
    return ((' ' if v >= 0 else '-') + str(abs(v)) + ' ').encode() + CR


def standard():
    recs = [
        ("0146.52000", 22, "Calling FM", 1,
         "National simplex calling frequency, always busy on weekends",
         "06-14 17:42", ".005", 0, 1, 2),
        ("0121.50000", 20, "Air guard", 0, "", "", ".025", 1, 0, 0),
        ("0007.05000", 16, "40m LSB \xe9", 1, "  ", "0123", ".001", 0, 2, 5),
    ]
    out = n(3)[:-1] + b'\r\n'
    for f, m, d, s, c, st, inc, att, agc, bw in recs:
        out += t(f) + n(m) + t(d) + n(s) + t(c) + t(st) + t(inc) + n(att) + n(agc)
    out += (n(2) + n(0) + t("KEYPAD ON") + n(0) + n(0) + n(1) + n(7) +
            t(".600") + n(0) + n(0) + n(0))
    for r in recs:
        out += n(r[9]) + n(0) + n(0)
    open('canonical.frq', 'wb').write(out)

    old = [("0155.16000", 26, "County fire", 1, "dispatch", "10-01 08:00"),
           ("0462.56250", 22, "FRS 1", 0, "", "")]
    out = n(2)[:-1] + b'\r\n'
    for f, m, d, s, c, st in old:
        out += t(f) + n(m) + t(d) + n(s) + t(c) + t(st)
    out += (n(1) + n(0) + t("") + n(0) + n(0) + n(0) + n(0) + t("") + n(0) +
            n(0) + n(0))
    for _ in old:
        out += n(3) + n(0) + n(0)
    open('old_layout.frq', 'wb').write(out)


def random_pair():
    def tx(s, w):
        return (s + ' ' * w)[:w]

    def img(f, d, c, m, bw, agc, att, inc, st, sel):
        s = (tx(f, 10) + tx(d, 15) + tx(c, 70) + tx(str(m), 2) +
             tx(str(bw), 2) + tx(str(agc), 2) + tx(str(att), 2) + tx(inc, 10) +
             tx(st, 10) + tx(str(sel), 2) + ' ' * 10 + ' ' * 18)
        b = s.encode('latin-1') + b'\r\n'
        assert len(b) == 155
        return b

    scn = (img("0146.52000", "Calling FM", "simplex", 22, 0, 1, 0, ".005",
               "06-14 1742", 1) +
           img("0121.50000", "Air guard", "", 20, 3, 0, 1, ".025", "", 0) +
           img("0162.55000", "NOAA WX1", "weather broadcast", 26, 0, 2, 0,
               ".0125", "", 1))
    open('sample.scn', 'wb').write(scn)
    ind = b''
    for num, key in [(3, "0162.550"), (2, "0121.500"), (1, "0146.520")]:
        ind += struct.pack('<f', num) + key.encode()
    open('sample.ind', 'wb').write(ind)


def companions():
    out = b''
    for i in range(1, 31):
        if i <= 3:
            out += (t("01%02d.00000" % (40 + i)) + t("01%02d.50000" % (40 + i)) +
                    n(22) + t("Band %d" % i) + t(".005"))
        elif i == 30:
            out += (t("0118.00000") + t("0137.00000") + n(20) +
                    t("Lst Active Srch") + t(".025"))
        else:
            out += t("") + t("") + n(0) + t("") + t("")
    open('tunebox.PRE', 'wb').write(out)

    out = b''
    for i in range(1, 16):
        if i in (1, 2):
            out += (t("Bank %d" % i) + t("0%d44.00000" % i) +
                    t("0%d48.00000" % i) + n(22) + t(".0050") +
                    n(1 if i == 1 else 0) + n(0) + n(0) + n(0) + n(0))
        else:
            out += (t("") + t("") + t("") + n(0) + t("") + n(0) + n(0) + n(0) +
                    n(0) + n(0))
    open('TUNEBOX.BNK', 'wb').write(out)

    texts = [""] * 36
    texts[0] = "0146.52000"
    texts[1] = "0151.62500"
    texts[4] = "0462.56250"
    texts[27:35] = ["1", "0", "10", "0", "2", "1", "0", "00.5"]
    out = b''.join(t(x) for x in texts)
    for k in range(1, 41):
        out += n(k % 6)
    open('tunebox.frp', 'wb').write(out)

    mac = (["CONNECT W1AW^M;call the club", "MHEARD", "", "^C;break",
            "BEACON EVERY 10"] + [""] * 4 + ["BYE"])
    open('TUNEBOX.MAC', 'wb').write(b''.join(x.encode() + b'\r\n' for x in mac))


def tally():
    # Step count 4 (steps 0..4), then slots 0..3 for the three records of
    # canonical.frq.
    out = b' 4 \r\n'
    for lv, h in [(0, 0), (5, 2), (16, 127), (0, 0), (3, 1)]:
        out += bytes([128 + lv, 128 + h])
    for slot in range(4):
        rows = [0] * 77
        if slot == 1:
            rows[0], rows[1], rows[75], rows[76] = 7, 9, 2, 9
        if slot == 3:
            rows[0], rows[75], rows[76] = 16, 1, 16
        out += bytes(128 + v for v in rows)
    open('canonical.ANL', 'wb').write(out)


def line_ends():
    # A line feed inside texts of a file that uses carriage returns: part of
    # the value, not its end.
    recs = [("0146.52000", 22, "two\nlines", 1, "line1\nline2", "06-14 17:42",
             ".005", 0, 1, 2),
            ("0121.50000", 16, "Air guard", 0, "ends in\n", "", ".025", 1, 0, 0)]
    out = n(2)[:-1] + b'\r\n'
    for f, m, d, s, c, st, inc, att, agc, bw in recs:
        out += t(f) + n(m) + t(d) + n(s) + t(c) + t(st) + t(inc) + n(att) + n(agc)
    out += (n(1) + n(0) + t("") + n(0) + n(0) + n(0) + n(0) + t(".600") +
            n(0) + n(0) + n(0))
    for r in recs:
        out += n(r[9]) + n(0) + n(0)
    open('line_feeds.frq', 'wb').write(out)
    # The canonical file as an editor on another system leaves it: every
    # line end a line feed alone.
    canon = open('canonical.frq', 'rb').read()
    open('unix_lines.frq', 'wb').write(
        canon.replace(b'\r\n', b'\n').replace(b'\r', b'\n'))


if __name__ == '__main__':
    standard()
    random_pair()
    companions()
    tally()
    line_ends()
