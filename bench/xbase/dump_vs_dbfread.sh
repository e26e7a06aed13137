#!/usr/bin/env bash
# `xbase-tool dump` of a 100,000-row table with memos beside python3-dbfread printing the same
# rows (every field, tab-separated, one record a line). Run by hand after a Release build:
#   bench/xbase/dump_vs_dbfread.sh BUILD_DIR
# Target: the dump at least 5x faster than dbfread.
set -euo pipefail
build=${1:-build}
tool=${2:-$build/bin/xbase-tool}  # another xbase-tool to compare, e.g. of an older build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/xbase_bench" --make-table "$work"
cat > "$work/print.py" <<'PY'
import sys, dbfread
out = sys.stdout
for n, rec in enumerate(dbfread.DBF(sys.argv[1], encoding='cp1250', load=False), 1):
    out.write(str(n) + '\t' + '\t'.join('' if v is None else str(v) for v in rec.values()) + '\n')
PY
best() {  # the best of three runs, in seconds
  local b=""
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N)
    "$@" > /dev/null
    e=$(date +%s.%N)
    b=$(python3 -c "import sys; t=$e-$s; b='$b'; print(min(t, float(b)) if b else t)")
  done
  echo "$b"
}
ours=$(best "$tool" dump "$work/scan.dbf")
theirs=$(best /usr/bin/python3 "$work/print.py" "$work/scan.dbf")
lines_ours=$("$tool" dump "$work/scan.dbf" | wc -l)
lines_theirs=$(/usr/bin/python3 "$work/print.py" "$work/scan.dbf" | wc -l)
echo "rows: xbase-tool $lines_ours, dbfread $lines_theirs"
python3 -c "print('xbase-tool dump %.3f s, dbfread %.3f s, ratio %.1fx' % ($ours, $theirs, $theirs / $ours))"
