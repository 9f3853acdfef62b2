#!/usr/bin/env python3
"""Draws the link's hand cursor (hand.cur, 32x32 monochrome, hot spot at the
fingertip (6, 0)) and the program icon (quiz.ico, 32x32, 16 colours).
The outputs are committed; run this again only to change the drawings."""
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

# B black, W white, anything else transparent. Rows from the top.
HAND = """
.....BB.........
....BWWB........
....BWWB........
....BWWB........
....BWWB........
....BWWBBB......
....BWWBWWBBB...
....BWWBWWBWWBB.
.BB.BWWBWWBWWBWB
BWWBBWWWWWWWWBWB
BWWWBWWWWWWWWWWB
.BWWBWWWWWWWWWWB
..BWWWWWWWWWWWWB
..BWWWWWWWWWWWWB
...BWWWWWWWWWWWB
...BWWWWWWWWWWB.
....BWWWWWWWWWB.
....BWWWWWWWWWB.
.....BWWWWWWWB..
.....BWWWWWWWB..
.....BBBBBBBBB..
""".split()


def bitmap_header(width, height, bits, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def mask_rows(pixel):
    """32 rows of 32 one-bit values, bottom row first, 4 bytes a row."""
    out = bytearray()
    for y in range(31, -1, -1):
        value = 0
        for x in range(32):
            value = (value << 1) | pixel(x, y)
        out += struct.pack(">I", value)
    return bytes(out)


def hand_pixel(x, y):
    if y < len(HAND) and x < len(HAND[y]):
        return HAND[y][x]
    return "."


def write_cursor():
    xor = mask_rows(lambda x, y: 1 if hand_pixel(x, y) == "W" else 0)
    and_ = mask_rows(lambda x, y: 0 if hand_pixel(x, y) in "BW" else 1)
    image = bitmap_header(32, 32, 1, 2) + struct.pack("<II", 0x000000, 0xFFFFFF) + xor + and_
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 2, 0, 6, 0, len(image), 22)
    (HERE / "hand.cur").write_bytes(directory + image)


# A question mark on a blue tile, 16-colour VGA palette.
PALETTE = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
QUESTION_MARK = """
.XXXXX.
XX...XX
.....XX
....XX.
...XX..
...XX..
.......
...XX..
""".split()


def icon_colour(x, y):
    if x < 2 or y < 2 or x > 29 or y > 29:
        return None  # transparent border
    gx, gy = (x - 5) // 3, (y - 4) // 3
    if 0 <= gy < len(QUESTION_MARK) and 0 <= gx < len(QUESTION_MARK[gy]) and QUESTION_MARK[gy][gx] == "X":
        return 11  # yellow
    if x == 2 or y == 2 or x == 29 or y == 29:
        return 0
    return 12  # blue


def write_icon():
    pixels = bytearray()
    for y in range(31, -1, -1):
        for x in range(0, 32, 2):
            a, b = icon_colour(x, y), icon_colour(x + 1, y)
            pixels.append(((a or 0) << 4) | (b or 0))
    and_ = mask_rows(lambda x, y: 1 if icon_colour(x, y) is None else 0)
    palette = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0)
                       for c in PALETTE)  # RGBQUAD: blue, green, red, 0
    image = bitmap_header(32, 32, 4, 16) + palette + bytes(pixels) + and_
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, len(image), 22)
    (HERE / "quiz.ico").write_bytes(directory + image)


if __name__ == "__main__":
    write_cursor()
    write_icon()
