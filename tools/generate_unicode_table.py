#!/usr/bin/env python3
"""Writes peru/src/peru/unicodeTableData.cpp, the compressed Unicode character
table compiled into the framework, from the Unicode character database.

Usage: tools/generate_unicode_table.py [UnicodeData.txt] [output.cpp]

The input defaults to /usr/share/unicode/UnicodeData.txt (Debian package
"unicode-data"); the output defaults to peru/src/peru/unicodeTableData.cpp in
this repository. Nothing is downloaded.

The table covers the code points from U+0000 up to the last one that the
database lists below the tag plane (U+E0000); CUnicodeTable answers for the
planes above it by fixed rules. Code points inside the ranges that the database
gives by a First and a Last line carry the range's category only at those two
code points.

Layout (see CUnicodeTable.h):
- category blocks: 128 category bytes each, identical blocks shared;
- delta blocks: 512 case-mapping deltas each, shared by the lower-, upper- and
  title-case pages;
- page indexes: one byte per page naming its block.
All five are run coded: a control byte b < 0x80 is a run of one value b;
11xxxxxx is a run of x + 1 copies of the next value; 10xxxxxx y is a run of
x * 256 + y + 65 copies of the value after y. Delta values are two bytes, high
byte first, of which the low 15 bits count, sign-extended from bit 14; a run of
one delta starts directly with its high byte. Deltas that do not fit into 15
bits are stored as an index into the far delta list: the values from
FAR_DELTA_BASE upwards.
"""

import os
import re
import sys

CATEGORY_CODES = {
    'Lo': 0x10, 'Lu': 0x11, 'Ll': 0x12, 'Lt': 0x13, 'Lm': 0x14,
    'Mn': 0x21, 'Mc': 0x22, 'Me': 0x23,
    'Nl': 0x30, 'No': 0x30, 'Nd': 0x31,
    'Po': 0x40, 'Pc': 0x41, 'Pd': 0x42, 'Ps': 0x43, 'Pe': 0x44, 'Pi': 0x45, 'Pf': 0x46,
    'So': 0x50, 'Sm': 0x51, 'Sc': 0x52, 'Sk': 0x53,
    'Zs': 0x61, 'Zl': 0x62, 'Zp': 0x63,
    'Cc': 0x71, 'Cf': 0x72, 'Cs': 0x73, 'Co': 0x74,
}

CATEGORY_BLOCK_SIZE = 128
DELTA_BLOCK_SIZE = 512
TABLE_LIMIT = 0xE0000          # the tag plane and above follow fixed rules
DELTA_MIN = -16384
DELTA_MAX = 16383
FAR_DELTA_SLOTS = 64           # the lowest 15-bit values name far deltas
FAR_DELTA_BASE = DELTA_MIN
MAX_RUN = 0x3FFF + 65


def read_database(path):
    categories = {}
    mappings = ({}, {}, {})    # lower, upper, title: code point -> target
    for line in open(path, encoding='utf-8'):
        fields = line.rstrip('\n').split(';')
        if len(fields) < 15:
            continue
        cp = int(fields[0], 16)
        if fields[2] not in CATEGORY_CODES:
            sys.exit('unknown category %s at U+%04X' % (fields[2], cp))
        categories[cp] = CATEGORY_CODES[fields[2]]
        for mapping, field in zip(mappings, (fields[13], fields[12], fields[14])):
            if field:
                mapping[cp] = int(field, 16)
    return categories, mappings


def read_version(database_path):
    derived_age = os.path.join(os.path.dirname(database_path), 'DerivedAge.txt')
    try:
        with open(derived_age, encoding='utf-8') as f:
            match = re.search(r'DerivedAge-([0-9.]+)\.txt', f.readline())
            if match:
                return match.group(1)
    except OSError:
        pass
    return 'unknown'


def share_blocks(values, block_size):
    """Splits values into blocks; returns the distinct blocks and the page index."""
    blocks, index_of, pages = [], {}, []
    for start in range(0, len(values), block_size):
        block = tuple(values[start:start + block_size])
        if block not in index_of:
            index_of[block] = len(blocks)
            blocks.append(block)
        pages.append(index_of[block])
    if len(blocks) > 256:
        sys.exit('%d blocks of %d do not fit into byte page indexes' % (len(blocks), block_size))
    return blocks, pages


def runs(values):
    start = 0
    while start < len(values):
        end = start + 1
        while end < len(values) and values[end] == values[start] and end - start < MAX_RUN:
            end += 1
        yield values[start], end - start
        start = end


def run_header(length):
    if length <= 64:
        return [0xC0 | (length - 1)]
    extra = length - 65
    return [0x80 | (extra >> 8), extra & 0xFF]


def encode_bytes(values):
    out = []
    for value, length in runs(values):
        if length == 1 and value < 0x80:
            out.append(value)
        else:
            out += run_header(length) + [value]
    return out


def encode_deltas(values):
    out = []
    for value, length in runs(values):
        unit = value & 0x7FFF
        pair = [unit >> 8, unit & 0xFF]
        out += pair if length == 1 else run_header(length) + pair
    return out


def stored_deltas(categories_count, mappings):
    """The three delta arrays as stored, and the far delta list."""
    far = sorted({target - cp for mapping in mappings for cp, target in mapping.items()
                  if not DELTA_MIN <= target - cp <= DELTA_MAX})
    if len(far) > FAR_DELTA_SLOTS:
        sys.exit('%d far deltas exceed the %d reserved values' % (len(far), FAR_DELTA_SLOTS))
    arrays = []
    for mapping in mappings:
        deltas = [0] * categories_count
        for cp, target in mapping.items():
            if cp >= categories_count:
                sys.exit('mapping of U+%04X lies above the table' % cp)
            delta = target - cp
            if DELTA_MIN <= delta <= DELTA_MAX:
                if FAR_DELTA_BASE <= delta < FAR_DELTA_BASE + FAR_DELTA_SLOTS:
                    sys.exit('delta %d of U+%04X collides with the far delta values' % (delta, cp))
            else:
                delta = FAR_DELTA_BASE + far.index(delta)
            deltas[cp] = delta
        arrays.append(deltas)
    return arrays, far


def c_array(name, data):
    lines = ['const uint8_t %s[] = {' % name]
    for start in range(0, len(data), 16):
        lines.append('    ' + ', '.join('0x%02X' % b for b in data[start:start + 16]) + ',')
    lines.append('};')
    return '\n'.join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    database = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/unicode/UnicodeData.txt'
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        here, '..', 'peru', 'src', 'peru', 'unicodeTableData.cpp')

    categories, mappings = read_database(database)
    count = max(cp for cp in categories if cp < TABLE_LIMIT) + 1

    category_values = [categories.get(cp, 0) for cp in range(count)]
    category_values += [0] * (-count % CATEGORY_BLOCK_SIZE)
    category_blocks, category_pages = share_blocks(category_values, CATEGORY_BLOCK_SIZE)

    delta_arrays, far_deltas = stored_deltas(count, mappings)
    padded = [d + [0] * (-count % DELTA_BLOCK_SIZE) for d in delta_arrays]
    delta_blocks, pages = share_blocks(padded[0] + padded[1] + padded[2], DELTA_BLOCK_SIZE)
    page_count = len(padded[0]) // DELTA_BLOCK_SIZE
    lower_pages = pages[:page_count]
    upper_pages = pages[page_count:2 * page_count]
    title_pages = pages[2 * page_count:]

    parts = [
        ('categoryBlocks', encode_bytes([v for b in category_blocks for v in b])),
        ('deltaBlocks', encode_deltas([v for b in delta_blocks for v in b])),
        ('categoryPages', encode_bytes(category_pages)),
        ('lowerPages', encode_bytes(lower_pages)),
        ('upperPages', encode_bytes(upper_pages)),
        ('titlePages', encode_bytes(title_pages)),
    ]

    text = [
        '// Generated by tools/generate_unicode_table.py from UnicodeData.txt of the',
        '// Unicode character database, version %s. Do not edit: run the script again.' %
        read_version(database),
        '// U+0000 to U+%04X: %d category blocks, %d delta blocks, %d far deltas.' % (
            count - 1, len(category_blocks), len(delta_blocks), len(far_deltas)),
        '',
        '#include "peru/unicodeTableData.h"',
        '',
        'namespace peru {',
        '',
        'namespace {',
        '',
    ]
    for name, data in parts:
        text += [c_array(name, data), '']
    text += ['const int32_t farDeltas[] = {']
    for start in range(0, len(far_deltas), 8):
        text.append('    ' + ', '.join(str(d) for d in far_deltas[start:start + 8]) + ',')
    if not far_deltas:
        text.append('    0,')
    text += [
        '};',
        '',
        '} // namespace',
        '',
        'constinit const CUnicodeTable::CompressedParts compiledUnicodeTableData = {',
        '    %d,' % count,
        '    %d,' % len(category_blocks),
        '    %d,' % len(delta_blocks),
    ]
    for name, data in parts:
        text.append('    {%s, %d},' % (name, len(data)))
    text += [
        '    farDeltas,',
        '    %d,' % len(far_deltas),
        '};',
        '',
        '} // namespace peru',
        '',
    ]
    with open(output, 'w', encoding='utf-8') as f:
        f.write('\n'.join(text))


if __name__ == '__main__':
    main()
