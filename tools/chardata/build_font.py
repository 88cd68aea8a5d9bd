#!/usr/bin/python3
"""Builds the stroke font and the stroke-order table from hanzi-writer-data.

Every stroke of the source becomes one closed TrueType contour, so each contour the font
engine hands back is one piece the child can move. The order table gives, for each
character, the writing order as contour numbers of this font.

usage: build_font.py SOURCE_DIR OVERRIDES FONT_OUT LICENCE_OUT ORDERS_TSV_OUT
"""
import shutil
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.svgLib.path import parse_path

import strokedata

FAMILY = "Mirelo Stroke Kai"
PS_NAME = "MireloStrokeKai-Regular"
VERSION = "Version 1.000"
# The date of the derivation notice; change it with any change of the derived outlines.
NOTICE_DATE = "2026-12-18"
# head.created / head.modified: a fixed time so that two builds give the same bytes
# (seconds since 1904-01-01; this is 2026-12-18 00:00 UTC).
FIXED_TIMESTAMP = 3880742400
UPM = 1024
ASCENT = 900
DESCENT = 124
# Largest distance in font units between a source cubic and its quadratic replacement.
CU2QU_MAX_ERR = 1.0

NOTICE = (
    "Derived on {date} from hanzi-writer-data 2.0.1, whose outlines come from the Arphic "
    "PL fonts \"AR PL KaitiM GB\" and \"AR PL UKai\" through the Make Me a Hanzi project. "
    "Changes: each stroke became one closed TrueType contour; cubic segments were "
    "approximated by quadratic ones; contours were made clockwise; the strokes of each "
    "glyph are stored in a fixed shuffled order; all hinting and all other glyphs were "
    "left out. Distributed under the Arphic Public License, see ARPHICPL.TXT."
)


def stroke_contour(svg_path):
    """One stroke as a recording of quadratic, clockwise drawing commands."""
    quad = RecordingPen()
    parse_path(svg_path, Cu2QuPen(quad, CU2QU_MAX_ERR, reverse_direction=False))
    if sum(1 for op, _ in quad.value if op == "moveTo") != 1:
        raise ValueError("a stroke must be one closed path")
    area = AreaPen()
    quad.replay(area)
    if area.value > 0:  # counter-clockwise with y up: turn it round
        turned = RecordingPen()
        quad.replay(ReverseContourPen(turned))
        quad = turned
    return quad


def main(argv):
    source_dir, overrides_path, font_out, licence_out, orders_out = argv[1:6]
    chars = strokedata.source_characters(source_dir)
    overrides = strokedata.read_overrides(overrides_path)
    unknown = set(overrides) - set(chars)
    if unknown:
        raise SystemExit(f"overrides for characters the source lacks: {''.join(sorted(unknown))}")

    glyph_order = [".notdef"]
    cmap = {}
    glyphs = {}
    metrics = {}
    rows = []
    notdef = TTGlyphPen(None)
    glyphs[".notdef"] = notdef.glyph()
    metrics[".notdef"] = (UPM, 0)

    for ch in sorted(chars, key=ord):
        strokes = chars[ch]
        order = strokedata.writing_order(ch, len(strokes), overrides)
        stored = strokedata.storage_order(ch, order)
        pen = TTGlyphPen(None)
        for stroke in stored:
            stroke_contour(strokes[stroke]).replay(pen)
        name = f"uni{ord(ch):04X}"
        glyph = pen.glyph()
        glyph_order.append(name)
        cmap[ord(ch)] = name
        glyphs[name] = glyph
        glyph.recalcBounds(None)
        metrics[name] = (UPM, glyph.xMin if glyph.numberOfContours else 0)
        rows.append((ch, strokedata.order_row(order, stored)))

    fb = FontBuilder(UPM, isTTF=True)
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    notice = NOTICE.format(date=NOTICE_DATE)
    fb.setupNameTable({
        "copyright": "Copyright (C) 1999 Arphic Technology Co., Ltd. (original outlines). "
                     + notice,
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{FAMILY} {NOTICE_DATE}",
        "fullName": FAMILY,
        "version": VERSION,
        "psName": PS_NAME,
        "description": notice,
        "licenseDescription": "Arphic Public License: see the file ARPHICPL.TXT beside "
                              "this font.",
    })
    fb.setupOS2(
        version=4, sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
        usWinAscent=ASCENT, usWinDescent=DESCENT,
        fsSelection=0x40 | 0x80,  # REGULAR, USE_TYPO_METRICS
        achVendID="MRLO", ulCodePageRange1=1 << 18,  # code page 936
        ulUnicodeRange1=0, ulUnicodeRange2=1 << (59 - 32))  # CJK Unified Ideographs
    fb.setupPost(keepGlyphNames=False)
    fb.setupMaxp()
    fb.font["head"].created = FIXED_TIMESTAMP
    fb.font["head"].modified = FIXED_TIMESTAMP
    fb.font["head"].fontRevision = 1.0
    fb.save(font_out)

    shutil.copyfile(f"{source_dir}/ARPHICPL.TXT", licence_out)
    with open(orders_out, "w", encoding="utf-8", newline="\n") as f:
        f.write("hanzi\tbishun\n")
        for ch, row in rows:
            f.write(f"{ch}\t{row}\n")


if __name__ == "__main__":
    main(sys.argv)
