"""Screen pictures taken by xdrive (binary PPM): turned into PNG to be looked at, and compared.

    ppmtool.py png PICTURE.ppm PICTURE.png
    ppmtool.py same A.ppm B.ppm     exit 0 when both have the same size and every pixel equal;
                                    prints the count of differing pixels and where they lie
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


def main(argv):
    if len(argv) == 4 and argv[1] == "png":
        write_png(argv[3], *read_ppm(argv[2]))
        return 0
    if len(argv) == 4 and argv[1] == "same":
        return same(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
