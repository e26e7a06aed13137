# Prints every record of a table as read by dbfread, in the normal form the fixture tests
# build from our reader: recno, deleted flag, then field=value, tab-separated.
import codecs, datetime, decimal, struct, sys
import dbfread

# Bytes a code page leaves undefined read as the control character of the same number, as
# our reader does.
def same_number(e):
    if isinstance(e, UnicodeDecodeError):
        return chr(e.object[e.start]), e.start + 1
    return bytes([ord(e.object[e.start])]), e.start + 1


codecs.register_error('same_number', same_number)

path, encoding = sys.argv[1], sys.argv[2]
raw = open(path, 'rb').read()
header_length = struct.unpack('<H', raw[8:10])[0]
flags = []
i = 32
while raw[i] != 0x0D:
    flags.append((raw[i:i + 11].split(b'\0')[0].decode('ascii').upper(), chr(raw[i + 11]), raw[i + 18], raw[i + 17]))
    i += 32
null_bits = {}
bit = 0
for name, typ, fl, dec in flags:
    if typ == '0':
        continue
    if typ in 'VQ':
        bit += 1
    if fl & 0x02:
        null_bits[name] = bit
        bit += 1


def esc(s):
    return s.replace('\\', '\\\\').replace('\r', '\\r').replace('\n', '\\n').replace('\t', '\\t')


def norm(typ, dec, v):
    if v is None:
        # dbfread gives None for a blank number; our reader gives 0.
        return '%.4f' % 0 if typ in 'NFBY' else ''
    if isinstance(v, bool):
        return 'T' if v else 'F'
    if isinstance(v, (bytes, bytearray)):
        return v.hex()
    if isinstance(v, str):
        return esc(v.rstrip(' '))
    if isinstance(v, datetime.datetime):
        return v.strftime('%Y%m%d %H:%M:%S')
    if isinstance(v, datetime.date):
        return v.strftime('%Y%m%d')
    if typ in 'NFBY':
        return '%.4f' % float(v)
    return str(v)


t = dbfread.DBF(path, encoding=encoding, load=True, char_decode_errors='same_number', raw=False,
                ignore_missing_memofile=False)
out = []
# dbfread keeps deleted records apart; walk the file in record order instead.
rl = struct.unpack('<H', raw[10:12])[0]
count = struct.unpack('<I', raw[4:8])[0]
live = iter(t.records)
dead = iter(t.deleted)
for n in range(count):
    flag = raw[header_length + n * rl]
    rec = next(dead) if flag == 0x2A else next(live)
    nulls = rec.get('_NullFlags', b'') or b''
    parts = [str(n + 1), '*' if flag == 0x2A else ' ']
    for name, typ, fl, dec in flags:
        if typ == '0':
            continue
        if name in null_bits and nulls and (nulls[null_bits[name] // 8] >> (null_bits[name] % 8)) & 1:
            parts.append(name + '=NULL')
            continue
        v = rec[name]
        if typ == 'M' and (fl & 0x04) and isinstance(v, str):
            v = v.encode(encoding, errors='same_number')  # binary memo: compared as bytes
        elif typ == 'M' and isinstance(v, (bytes, bytearray)) and not (fl & 0x04):
            v = v.decode(encoding, errors='same_number')
        parts.append(name + '=' + norm(typ, dec, v))
    out.append('\t'.join(parts))
sys.stdout.write('\n'.join(out) + ('\n' if out else ''))
