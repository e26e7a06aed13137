#!/usr/bin/python3
"""Reads a .docx or .dotx with python-docx and prints what the tests compare, as JSON.

python-docx refuses a package whose main part has the template content type, so a template is
read through a copy whose content type says document; that the content type is right is checked
separately, from the package itself.
"""
import json
import os
import shutil
import sys
import tempfile
import zipfile

import docx
import docx.table
import docx.text.paragraph
from docx.shared import Twips

TEMPLATE = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
DOCUMENT = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"


def as_document(path, scratch):
    with zipfile.ZipFile(path) as z:
        types = z.read("[Content_Types].xml").decode("utf-8")
        if TEMPLATE not in types:
            return path, ("document" if DOCUMENT in types else "unknown")
        copy = os.path.join(scratch, "copy.docx")
        with zipfile.ZipFile(copy, "w") as out:
            for item in z.infolist():
                data = z.read(item.filename)
                if item.filename == "[Content_Types].xml":
                    data = types.replace(TEMPLATE, DOCUMENT).encode("utf-8")
                out.writestr(item, data)
        return copy, "template"


def alignment(p):
    a = p.alignment
    return None if a is None else str(a).split(".")[-1].split(" ")[0]


def run_info(r):
    return {
        "text": r.text,
        "bold": bool(r.bold),
        "italic": bool(r.italic),
        "underline": bool(r.underline),
        "size": r.font.size.pt if r.font.size is not None else None,
        "font": r.font.name,
    }


def para_info(p):
    return {"text": p.text, "alignment": alignment(p), "runs": [run_info(r) for r in p.runs]}


def default_font(d):
    found = d.styles.element.xpath("w:docDefaults/w:rPrDefault/w:rPr/w:rFonts/@w:ascii")
    return found[0] if found else None


def twips(length):
    return None if length is None else int(round(length / Twips(1)))


def main():
    path = sys.argv[1]
    scratch = tempfile.mkdtemp()
    try:
        readable, kind = as_document(path, scratch)
        d = docx.Document(readable)
        body = []
        for child in d.element.body.iterchildren():
            tag = child.tag.split("}")[-1]
            if tag == "p":
                body.append({"paragraph": para_info(docx.text.paragraph.Paragraph(child, d))})
            elif tag == "tbl":
                t = docx.table.Table(child, d)
                body.append({"table": {
                    "widths": [twips(c.width) for c in t.columns],
                    "rows": [[c.text for c in row.cells] for row in t.rows],
                }})
        s = d.sections[0]
        out = {
            "kind": kind,
            "page": {"width": twips(s.page_width), "height": twips(s.page_height),
                     "left": twips(s.left_margin), "right": twips(s.right_margin),
                     "top": twips(s.top_margin), "bottom": twips(s.bottom_margin)},
            "default_font": default_font(d),
            "title": d.core_properties.title,
            "body": body,
        }
        json.dump(out, sys.stdout, ensure_ascii=False)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
