"""What a PDF that Qt wrote says: its pages and its text, for checks of a printed page.

    pdftext.py pages FILE.pdf     prints the number of page objects ("/Type /Page")
    pdftext.py text FILE.pdf      prints the text of each text object (BT ... ET), one a line,
                                  read through the fonts' ToUnicode maps

Reads only what Qt's PDF writer makes: objects in the open, content streams plain or
FlateDecode, text shown with hex strings (Tj) in Type0 fonts of two-byte codes.
"""
import re
import sys
import zlib

OBJECT = re.compile(rb"(\d+) 0 obj\s*(.*?)endobj", re.S)


def objects(data):
    return {int(m.group(1)): m.group(2) for m in OBJECT.finditer(data)}


def stream_of(body):
    at = body.find(b"stream")
    if at < 0:
        return None
    raw = body[at + len(b"stream"):]
    raw = raw[2:] if raw.startswith(b"\r\n") else raw[1:]
    end = raw.rfind(b"endstream")
    raw = raw[:end] if end >= 0 else raw
    if b"/FlateDecode" in body[:at]:
        return zlib.decompressobj().decompress(raw)
    return raw


def page_count(data):
    return len(re.findall(rb"/Type\s*/Page(?![A-Za-z])", data))


def unicode_map(cmap):
    codes = {}
    for block in re.findall(rb"beginbfchar(.*?)endbfchar", cmap, re.S):
        for code, text in re.findall(rb"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>", block):
            codes[int(code, 16)] = bytes.fromhex(text.decode()).decode("utf-16-be")
    for block in re.findall(rb"beginbfrange(.*?)endbfrange", cmap, re.S):
        # "<low> <high> <first>" counts up from first; "<low> <high> [<a> <b> ...]" lists them.
        for low, high, first, listed in re.findall(
                rb"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(?:<([0-9A-Fa-f]+)>|\[([^\]]*)\])", block):
            span = range(int(low, 16), int(high, 16) + 1)
            if first:
                for offset, code in enumerate(span):
                    codes[code] = chr(int(first, 16) + offset)
            else:
                for code, text in zip(span, re.findall(rb"<([0-9A-Fa-f]+)>", listed)):
                    codes[code] = bytes.fromhex(text.decode()).decode("utf-16-be")
    return codes


def text_lines(data):
    table = objects(data)
    fonts = {}
    for number, body in table.items():
        found = re.search(rb"/ToUnicode\s+(\d+) 0 R", body)
        if found and b"/Type /Font" in body:
            fonts[number] = unicode_map(stream_of(table[int(found.group(1))]) or b"")
    lines = []
    for body in table.values():
        if b"/Type /Page" not in body or b"/Type /Pages" in body:
            continue
        resources = re.search(rb"/Resources\s+(\d+) 0 R", body)
        names = {}
        if resources:
            for name, number in re.findall(rb"/(\w+)\s+(\d+) 0 R", table[int(resources.group(1))]):
                if int(number) in fonts:
                    names[name] = fonts[int(number)]
        for content in re.findall(rb"/Contents\s+(\d+) 0 R", body):
            stream = stream_of(table[int(content)]) or b""
            for block in re.findall(rb"\bBT\b(.*?)\bET\b", stream, re.S):
                font = {}
                text = ""
                for token in re.finditer(rb"/(\w+)\s+[\d.]+\s+Tf|<([0-9A-Fa-f]*)>\s*Tj", block):
                    if token.group(1):
                        font = names.get(token.group(1), {})
                    else:
                        digits = token.group(2).decode()
                        text += "".join(font.get(int(digits[i:i + 4], 16), "?")
                                        for i in range(0, len(digits), 4))
                lines.append(text)
    return lines


def main(argv):
    if len(argv) == 3 and argv[1] in ("pages", "text"):
        with open(argv[2], "rb") as f:
            data = f.read()
        if argv[1] == "pages":
            print(page_count(data))
        else:
            print("\n".join(text_lines(data)))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
