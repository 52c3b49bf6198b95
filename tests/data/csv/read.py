# Reads a CSV file as German spreadsheets do (UTF-8 with a byte-order mark, semicolons, quotes doubled) with
# Python's csv module, and checks what the module does not: the byte-order mark, and CR LF at the end of every
# record (line breaks inside quotes belong to the cell). Prints {"rows": [[cell, ...], ...], "problems": [...]}.
import csv
import json
import sys

path = sys.argv[1]
raw = open(path, 'rb').read()
problems = []
if not raw.startswith(b'\xef\xbb\xbf'):
    problems.append('no byte-order mark')
quoted = False
for i, b in enumerate(raw):
    if b == 0x22:
        quoted = not quoted
    elif not quoted and b in (0x0a, 0x0d):
        if b == 0x0d and raw[i + 1:i + 2] == b'\n':
            continue
        if b == 0x0a and raw[i - 1:i] == b'\r':
            continue
        problems.append('a record ends without CR LF at byte %d' % i)
if not raw.endswith(b'\r\n'):
    problems.append('the last record has no CR LF')
with open(path, newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f, delimiter=';', quotechar='"', doublequote=True, strict=True))
print(json.dumps({'rows': rows, 'problems': problems}))
