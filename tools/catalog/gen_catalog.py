#!/usr/bin/env python3
"""Writes the catalogue a fresh installation ships: the material menu
"ｺｰﾄﾞ.DATA" in the program folder and, in the material data folder data/,
a button set "A" + code + ".ini" for every code of the menu, the material
lists of its buttons and the category's fallback list (stem + ".DATA").

    python3 tools/catalog/gen_catalog.py data

Files are CP932 with CR LF after every line, one comma-text line a grid row.
The facts behind every row, with their marks (S sourced, D derived,
G guessed), are in source_a.py and source_b.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from source_a import DEVICES, SYSTEMS   # noqa: E402
from source_b import MATERIALS, LABOUR  # noqa: E402

SUFFIXED = {"104", "107", "124", "140", "142", "144", "146", "148", "149", "159"}
HEADER = ["ボタン名称", "掲載ファイル", "表示行"]
UNREGISTERED = "未登録品"


def comma_text(cells):
    out = []
    for c in cells:
        if any(ord(ch) <= 0x20 or ch in ',"' for ch in c):
            out.append('"' + c.replace('"', '""') + '"')
        else:
            out.append(c)
    return ",".join(out)


def write_lines(path, lines):
    data = b"".join(line.encode("cp932") + b"\r\n" for line in lines)
    # A character CP932 cannot hold fails the encode above, never silently.
    assert data.decode("cp932").split("\r\n")[:-1] == lines, path
    with open(path, "wb") as f:
        f.write(data)


def middle(v):
    if v is None:
        return None
    if isinstance(v, tuple):
        return (v[0] + v[1]) / 2
    return float(v)


def half_up(x):
    return int(x + 0.5)


def price_text(v):
    mid = middle(v)
    if mid is None:
        return ""
    if mid >= 100000:
        mid = half_up(mid / 1000) * 1000
    elif mid >= 1000:
        mid = half_up(mid / 10) * 10
    else:
        mid = half_up(mid)
    return str(int(mid))


def factor_text(v):
    mid = middle(v)
    if mid is None:
        return ""
    s = "%.3f" % (half_up(mid * 1000) / 1000)
    s = s.rstrip("0").rstrip(".")
    return s


def two(n):
    return "%02d" % n


def material_row(code, o, d, e, row, supply, accessory):
    # A row may name its third and fourth code parts (d, e) itself: the cost
    # summary files labour and expense lines (301) by them.
    if len(row) == 9:
        d, e = row[8]
    name, spec1, spec2, unit, price, factor, mark, source = row[:8]
    assert mark in ("S", "D", "G"), (code, name)
    return [code, two(o), two(d), two(e), name, spec1, spec2, unit, price_text(price), "",
            factor_text(factor), str(supply), str(accessory) if accessory else "", "", "", "",
            "100", "100", ""]


def unregistered_row(code, o, unit, supply):
    return [code, two(o), "99", "99", UNREGISTERED, "", "", unit, "", "", "", str(supply), "", "", "", "",
            "100", "100", ""]


def list_file(code, k):
    return code + ".txt" if k == 1 else "%s-%d.txt" % (code, k)


def build(out):
    data = os.path.join(out, "data")
    os.makedirs(data, exist_ok=True)
    cats = {}
    for table in (DEVICES, SYSTEMS, MATERIALS, LABOUR):
        cats.update(table)

    counts = {}
    for code, (menu_name, groups) in sorted(cats.items()):
        if not groups:
            groups = [(menu_name, 100, 0, [])]
        buttons = [HEADER]
        every = []
        for k, (caption, supply, accessory, rows) in enumerate(groups, start=1):
            if caption is None:
                buttons.append([" ", " ", " "])
                continue
            buttons.append([caption, list_file(code, k), "1"])
            lines = []
            for e, row in enumerate(rows, start=1):
                lines.append(material_row(code, k, 1, e, row, supply, accessory))
            unit = rows[0][3] if rows else "式"
            lines.append(unregistered_row(code, k, unit, supply))
            every.extend(lines[:-1])
            write_lines(os.path.join(data, list_file(code, k)), [comma_text(r) for r in lines])
        assert len(buttons) <= 21, code
        while len(buttons) < 21:
            buttons.append([" ", " ", " "])
        write_lines(os.path.join(data, "A%s.ini" % code), [comma_text(r) for r in buttons])
        first = groups[0]
        fallback = every + [unregistered_row(code, 1, (first[3][0][3] if first[3] else "式"), first[1])]
        stem = code + "_1" if code in SUFFIXED else code
        write_lines(os.path.join(data, stem + ".DATA"), [comma_text(r) for r in fallback])
        counts[code] = len(every)

    menu = []
    for r in range(20):
        row = []
        for base, last in ((101, 119), (120, 139), (140, 159)):
            code = str(base + r)
            if base + r <= last:
                row += [cats[code][0], code]
            else:
                row += [" ", " "]
        labour = ["301", "302"]
        if r < len(labour):
            row += [cats[labour[r]][0], labour[r]]
        else:
            row += [" ", " "]
        row.append(" ")
        menu.append(row)
    write_lines(os.path.join(out, "ｺｰﾄﾞ.DATA"), [comma_text(r) for r in menu])
    return counts


if __name__ == "__main__":
    counts = build(sys.argv[1] if len(sys.argv) > 1 else "data")
    total = sum(counts.values())
    print("%d categories, %d materials" % (len(counts), total))
    for code, n in sorted(counts.items()):
        print(code, n)
