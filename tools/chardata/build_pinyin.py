#!/usr/bin/python3
"""Builds the pinyin dictionary compiled into the program from Unihan.

One GBK line per reading: character, pinyin with tone mark (every g as GBK's script letter
ɡ), tone digit (0 for the neutral tone), plain pinyin (ü as v), CRLF. A character's main
reading comes first and its further readings follow it directly; the characters are grouped
by the plain pinyin of their main reading.

usage: build_pinyin.py UNIHAN_READINGS UNIHAN_IRGSOURCES MAIN_READINGS OUT
"""
import bz2
import sys
import unicodedata

import strokedata

TONE_OF_MARK = {"\u0304": 1, "\u0301": 2, "\u030C": 3, "\u0300": 4}
SCRIPT_G = "\u0261"
# Limits of the line format, in bytes.
MAX_LINE = 39  # carriage return included
MAX_PINYIN = 19


def read_unihan(path, fields):
    values = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t")
            if field in fields:
                values.setdefault(chr(int(code[2:], 16)), {})[field] = value
    return values


def read_main_readings(path):
    return {ch: reading for _, ch, reading, _ in strokedata.reviewed_rows(path, "reading")}


def dictionary_readings(fields):
    """kXHC1983's readings ("0224.040:de 0231.060:dí") after kMandarin's, in order, once each."""
    readings = fields.get("kMandarin", "").split()
    for entry in fields.get("kXHC1983", "").split():
        readings.append(entry.split(":", 1)[1])
    return readings


def tone_of(reading):
    decomposed = unicodedata.normalize("NFD", reading)
    tones = [TONE_OF_MARK[c] for c in decomposed if c in TONE_OF_MARK]
    return tones[0] if tones else 0


def plain_of(reading):
    decomposed = unicodedata.normalize("NFD", reading)
    out = []
    for c in decomposed:
        if c in TONE_OF_MARK:
            continue
        if c == "\u0308":  # diaeresis: ü is written v
            out[-1] = "v"
            continue
        out.append(c)
    plain = "".join(out)
    return plain if plain.isascii() and plain.isalpha() else None


def gbk(text):
    """GBK bytes of text, or None when some letter has no GBK code."""
    out = b""
    for c in text:
        try:
            b = c.encode("gb18030")
        except UnicodeEncodeError:
            return None
        if len(b) > 2:  # GB18030's four-byte codes are not GBK
            return None
        out += b
    return out


def line_of(ch, reading):
    """The dictionary line of one reading (bytes, CRLF included), or None when the reading
    cannot be written in GBK."""
    reading = unicodedata.normalize("NFC", reading.lower())
    plain = plain_of(reading)
    if not plain:
        return None
    marked = gbk(reading.replace("g", SCRIPT_G))
    hanzi = gbk(ch)
    if marked is None or hanzi is None or len(hanzi) != 2 or len(marked) > MAX_PINYIN:
        return None
    line = hanzi + b"," + marked + b"," + str(tone_of(reading)).encode() + b"," + \
        plain.encode("ascii") + b"\r\n"
    return line if len(line) - 1 <= MAX_LINE else None


def gbk_characters():
    """Every character with a GBK double-byte code, with the code, in code order."""
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            try:
                ch = bytes([lead, trail]).decode("gb18030")
            except UnicodeDecodeError:
                continue
            if len(ch) == 1:
                yield ch, (lead << 8) | trail


def main(argv):
    readings_path, irg_path, main_path, out = argv[1:5]
    unihan = read_unihan(readings_path, {"kMandarin", "kXHC1983"})
    strokes = read_unihan(irg_path, {"kTotalStrokes"})
    main_readings = read_main_readings(main_path)

    entries = []
    for ch, code in gbk_characters():
        fields = unihan.get(ch)
        if not fields or "kMandarin" not in fields:
            continue
        readings = dictionary_readings(fields)
        if ch in main_readings:
            readings.insert(0, main_readings[ch])
        lines, seen = [], set()
        for reading in readings:
            line = line_of(ch, reading)
            if line is not None and line not in seen:
                seen.add(line)
                lines.append(line)
        if not lines:
            continue
        if ch in main_readings and not lines[0].split(b",")[1] == gbk(
                main_readings[ch].replace("g", SCRIPT_G)):
            raise SystemExit(f"main reading of {ch} cannot be written")
        plain = lines[0].split(b",")[3].rstrip(b"\r\n")
        count = int(strokes.get(ch, {}).get("kTotalStrokes", "99").split()[0])
        entries.append((plain, count, code, lines))

    unknown = set(main_readings) - {bytes([e[2] >> 8, e[2] & 0xFF]).decode("gb18030")
                                    for e in entries}
    if unknown:
        raise SystemExit(f"main readings for characters not in the dictionary: {unknown}")
    entries.sort(key=lambda e: (e[0], e[1], e[2]))
    with open(out, "wb") as f:
        for entry in entries:
            f.writelines(entry[3])


if __name__ == "__main__":
    main(sys.argv)
