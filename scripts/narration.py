#!/usr/bin/env python3
"""Narration texts of the review pages, for scripts/make-sounds.sh.

  narration.py list WORKBOOK.yaml...   prints "NAME<TAB>REVIEW_FILE" per narrated page
  narration.py text REVIEW.rtf         prints the page as plain text to be spoken

Only the standard library is used, so the set-up needs no YAML package: a review's
"file:" line is paired with the "narration:" line that follows it in the same task.
"""
import os
import re
import sys

KEY = re.compile(r'^\s*(-\s+)?(file|narration|id|action)\s*:\s*(.*?)\s*$')


def unquote(value):
    value = value.split(' #', 1)[0].strip()
    if len(value) >= 2 and value[0] == value[-1] and value[0] in '"\'':
        return value[1:-1]
    return value


def narrated_pages(workbook):
    folder = os.path.dirname(os.path.abspath(workbook))
    pages = []
    review_file = None
    with open(workbook, encoding='utf-8') as source:
        for line in source:
            match = KEY.match(line)
            if not match:
                continue
            key, value = match.group(2), unquote(match.group(3))
            if key in ('id', 'action'):
                review_file = None  # a new task or problem begins
            elif key == 'file':
                review_file = value
            elif key == 'narration' and review_file and value:
                pages.append((value, os.path.join(folder, review_file)))
                review_file = None
    return pages


def skip_group(rtf, i):
    """Index just past the group that starts at rtf[i] == '{'."""
    depth = 0
    while i < len(rtf):
        if rtf[i] == '\\':
            i += 2
            continue
        if rtf[i] == '{':
            depth += 1
        elif rtf[i] == '}':
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def rtf_to_text(rtf):
    out = []
    i = 0
    control = re.compile(r'\\([a-zA-Z]+)(-?\d+)? ?')
    while i < len(rtf):
        c = rtf[i]
        if c == '{':
            head = rtf[i + 1:i + 12]
            if head.startswith(('\\fonttbl', '\\colortbl', '\\stylesheet', '\\*')):
                i = skip_group(rtf, i)
                continue
            i += 1
        elif c == '}':
            i += 1
        elif c == '\\':
            nxt = rtf[i + 1:i + 2]
            if nxt == "'":
                out.append(bytes([int(rtf[i + 2:i + 4], 16)]).decode('cp1252'))
                i += 4
            elif nxt in ('\\', '{', '}'):
                out.append(nxt)
                i += 2
            else:
                match = control.match(rtf, i)
                if not match:
                    i += 2
                    continue
                word = match.group(1)
                if word == 'par':
                    out.append('\n')
                elif word in ('tab', 'bullet'):
                    out.append(' ')
                i = match.end()
        elif c in '\r\n':
            i += 1
        else:
            out.append(c)
            i += 1
    lines = []
    for line in ''.join(out).split('\n'):
        # Marks written out in brackets, such as "( : )", are not read aloud.
        line = re.sub(r'\(\s*[-:;]+\s*\)|\(\s*\)', '', line)
        line = ' '.join(line.replace('--', ', ').split())
        if not line:
            continue
        # Headings and list items end without a stop; a pause keeps them apart when spoken.
        if line[-1] not in '.!?:;':
            line += '.'
        lines.append(line)
    return '\n'.join(lines) + '\n'


def main(argv):
    if len(argv) >= 3 and argv[1] == 'list':
        for workbook in argv[2:]:
            for name, page in narrated_pages(workbook):
                print(f'{name}\t{page}')
        return 0
    if len(argv) == 3 and argv[1] == 'text':
        with open(argv[2], encoding='utf-8') as page:
            sys.stdout.write(rtf_to_text(page.read()))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
