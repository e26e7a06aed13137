#!/usr/bin/python3
# Reads a .docx with python-docx, the way a reader other than ours sees it, and prints its body
# in order as JSON: paragraphs with their alignment and runs (text, bold, size in points), and
# tables with their cells, column widths in points and whether they have lines and shading.
import json
import sys

import docx
from docx.oxml.ns import qn
from docx.table import Table
from docx.text.paragraph import Paragraph


def paragraph(p):
    align = p.paragraph_format.alignment
    return {
        "p": p.text,
        "align": str(align).split(".")[-1].split(" ")[0] if align is not None else "",
        "runs": [
            {"t": r.text, "b": bool(r.bold), "sz": r.font.size.pt if r.font.size is not None else 0}
            for r in r_list(p)
        ],
    }


def r_list(p):
    return [r for r in p.runs if r.text != ""]


def has_lines(tbl):
    borders = tbl._tbl.tblPr.find(qn("w:tblBorders"))
    if borders is None:
        return False
    return any(b.get(qn("w:val")) not in (None, "nil", "none") for b in borders)


def shaded_first_row(tbl):
    for tc in tbl._tbl.tr_lst[0].tc_lst if tbl._tbl.tr_lst else []:
        tcpr = tc.tcPr
        if tcpr is not None and tcpr.find(qn("w:shd")) is not None:
            fill = tcpr.find(qn("w:shd")).get(qn("w:fill"))
            if fill not in (None, "auto", "FFFFFF"):
                return True
    return False


def table(t):
    rows = []
    sizes = []
    aligns = []
    for r in t.rows:
        rows.append([c.text for c in r.cells])
        sizes.append([max([x.font.size.pt if x.font.size is not None else 0 for p in c.paragraphs for x in p.runs] or [0])
                      for c in r.cells])
        aligns.append([str(c.paragraphs[0].paragraph_format.alignment).split(".")[-1].split(" ")[0]
                       if c.paragraphs[0].paragraph_format.alignment is not None else "" for c in r.cells])
    return {
        "table": rows,
        "sizes": sizes,
        "aligns": aligns,
        "widths": [c.width.pt if c.width is not None else 0 for c in t.columns],
        "lines": has_lines(t),
        "shaded": shaded_first_row(t),
    }


def main():
    d = docx.Document(sys.argv[1])
    out = []
    for child in d.element.body.iterchildren():
        if child.tag == qn("w:p"):
            out.append(paragraph(Paragraph(child, d)))
        elif child.tag == qn("w:tbl"):
            out.append(table(Table(child, d)))
    json.dump(out, sys.stdout, ensure_ascii=False)


main()
