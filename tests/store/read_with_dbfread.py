"""Reads every table of a folder with dbfread, an independent reader of the dBASE family.

Prints one line per table: NAME RECORDS FIELD,FIELD,... and, for every record, its values, so
that the caller can compare them with what it wrote. Exits 1 when a table cannot be read.
"""
import sys
from pathlib import Path

import dbfread

folder = Path(sys.argv[1])
failed = False
for path in sorted(folder.iterdir()):
    if path.suffix.lower() != ".dbf" or path.name.lower().startswith("penzab"):
        continue
    try:
        table = dbfread.DBF(str(path), lowernames=True, char_decode_errors="strict")
        records = list(table)
        print(path.stem.lower(), len(records), ",".join(table.field_names))
        for r in records:
            print("  " + repr(dict(r)))
    except Exception as e:  # noqa: BLE001 - any failure to read is the finding
        print(path.name, "UNREADABLE", type(e).__name__, e)
        failed = True
sys.exit(1 if failed else 0)
