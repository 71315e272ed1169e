"""Screen pictures taken by xdrive (binary PPM): turned into PNG to be looked at, and compared.

    ppmtool.py png PICTURE.ppm PICTURE.png
    ppmtool.py same A.ppm B.ppm     exit 0 when both have the same size and every pixel equal;
                                    prints the count of differing pixels and where they lie
    ppmtool.py dark PICTURE.ppm X Y WIDTH HEIGHT
                                    prints how many pixels of the box are dark (the mean of
                                    their channels below 96): text, lines and points drawn
    ppmtool.py lines PICTURE.ppm X Y WIDTH HEIGHT
                                    prints how many lines of dark text the box holds: runs of
                                    pixel rows with something dark in them
    ppmtool.py blocks PICTURE.ppm X Y WIDTH HEIGHT
                                    prints how many filled black squares the box holds: groups
                                    of touching near-black pixels at least 12 by 12 pixels
                                    large that fill half of their bounds, as marked cells

Boxes are in the picture's pixels, from its top left corner, clipped to the picture.
"""
import struct
import sys
import zlib


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not a binary PPM of 8-bit channels")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:at + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise SystemExit(f"{path}: truncated")
    return width, height, pixels


def write_png(path, width, height, pixels):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    rows = b"".join(b"\0" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 6)))
        f.write(chunk(b"IEND", b""))


def same(a_path, b_path):
    aw, ah, a = read_ppm(a_path)
    bw, bh, b = read_ppm(b_path)
    if (aw, ah) != (bw, bh):
        print(f"sizes differ: {aw}x{ah} and {bw}x{bh}")
        return 1
    differing = 0
    left, top, right, bottom = aw, ah, -1, -1
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            differing += 1
            x, y = (i // 3) % aw, (i // 3) // aw
            left, top = min(left, x), min(top, y)
            right, bottom = max(right, x), max(bottom, y)
    print(f"{aw}x{ah}: {differing} pixels differ", end="")
    if differing:
        print(f", within {right - left + 1}x{bottom - top + 1}+{left}+{top}")
        return 1
    print()
    return 0


def box_of(path, x, y, width, height):
    """The picture's pixels in the box as rows of (r, g, b)."""
    pw, ph, pixels = read_ppm(path)
    left, top = max(0, x), max(0, y)
    right, bottom = min(pw, x + width), min(ph, y + height)
    return [[tuple(pixels[(row * pw + column) * 3:(row * pw + column) * 3 + 3])
             for column in range(left, right)] for row in range(top, bottom)]


def is_dark(rgb):
    return sum(rgb) < 3 * 96


def dark(rows):
    return sum(is_dark(rgb) for row in rows for rgb in row)


def lines(rows):
    count, inside = 0, False
    for row in rows:
        has_dark = any(is_dark(rgb) for rgb in row)
        count += has_dark and not inside
        inside = has_dark
    return count


def blocks(rows):
    black = {(x, y) for y, row in enumerate(rows) for x, rgb in enumerate(row) if max(rgb) < 40}
    count = 0
    while black:
        group = [black.pop()]
        at = 0
        while at < len(group):
            x, y = group[at]
            at += 1
            for near in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if near in black:
                    black.remove(near)
                    group.append(near)
        xs = [x for x, _ in group]
        ys = [y for _, y in group]
        width, height = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        count += width >= 12 and height >= 12 and len(group) * 2 >= width * height
    return count


def main(argv):
    measures = {"dark": dark, "lines": lines, "blocks": blocks}
    if len(argv) == 7 and argv[1] in measures:
        print(measures[argv[1]](box_of(argv[2], *map(int, argv[3:7]))))
        return 0
    if len(argv) == 4 and argv[1] == "png":
        write_png(argv[3], *read_ppm(argv[2]))
        return 0
    if len(argv) == 4 and argv[1] == "same":
        return same(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
