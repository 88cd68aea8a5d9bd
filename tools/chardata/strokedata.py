"""The stroke data shared by the generators: the source characters, the reviewed corrections
of their writing order, and the fixed order in which the font stores each character's strokes.
"""
import json
import os

MASK64 = (1 << 64) - 1


def source_characters(source_dir, field="strokes"):
    """{character: [one entry per stroke, in the source's writing order]}: the SVG path of
    each stroke, or with field="medians" its centre line as a list of [x, y] points."""
    chars = {}
    for name in os.listdir(source_dir):
        if not name.endswith(".json") or name == "package.json":
            continue
        ch = name[:-5]
        if len(ch) != 1:
            continue
        with open(os.path.join(source_dir, name), encoding="utf-8") as f:
            chars[ch] = json.load(f)[field]
    return chars


def reviewed_rows(path, what):
    """(line number, character, value, reason) of a reviewed table: the character, a tab, the
    value, a tab, a one-line reason. '#' starts a comment line."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3 or len(fields[0]) != 1 or not fields[2].strip():
                raise ValueError(f"{path}:{number}: want character, {what}, reason")
            yield number, fields[0], fields[1], fields[2].strip()


def read_overrides(path):
    """{character: (writing order as 0-based source stroke indices, reason)}.

    The value of each line: the source's stroke numbers (1-based) in the corrected writing
    order, separated by ",".
    """
    overrides = {}
    for number, ch, value, reason in reviewed_rows(path, "order"):
        if ch in overrides:
            raise ValueError(f"{path}:{number}: {ch} listed twice")
        overrides[ch] = ([int(v) - 1 for v in value.split(",")], reason)
    return overrides


def writing_order(ch, stroke_count, overrides):
    """The source stroke indices of ch in writing order, corrections applied."""
    if ch not in overrides:
        return list(range(stroke_count))
    order = overrides[ch][0]
    if sorted(order) != list(range(stroke_count)):
        raise ValueError(f"override of {ch} is not a permutation of its {stroke_count} strokes")
    return order


def _splitmix64(state):
    state = (state + 0x9E3779B97F4A7C15) & MASK64
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
    return state, z ^ (z >> 31)


def storage_order(ch, order):
    """The strokes of ch as the font stores them: a list of source stroke indices, contour k
    (0-based) holding stroke result[k].

    A shuffle seeded by the code point, with a generator of our own so that the result never
    depends on the Python version. It never equals the writing order when there are two
    strokes or more, so the tray does not give the order away.
    """
    stored = list(order)
    state = ord(ch)
    for i in range(len(stored) - 1, 0, -1):
        state, r = _splitmix64(state)
        j = r % (i + 1)
        stored[i], stored[j] = stored[j], stored[i]
    if len(stored) >= 2 and stored == list(order):
        stored = stored[1:] + stored[:1]
    return stored


def order_row(order, stored):
    """The database value: for each writing position, the 1-based contour number of the
    stroke written there."""
    contour_of = {stroke: k + 1 for k, stroke in enumerate(stored)}
    return ",".join(str(contour_of[s]) for s in order)


def gbk_bytes(ch):
    """The two GBK bytes of ch, or None when GBK has no double-byte code for it."""
    try:
        b = ch.encode("gb18030")
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 else None
