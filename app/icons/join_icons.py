"""Joins the pictures of several .ico files into one, in the order given.

Usage: join_icons.py OUTPUT INPUT...

An .ico file is a 6-byte header (reserved 0, type 1, picture count), one
16-byte directory entry per picture whose last field is the offset of the
picture's data, then the data.  Joining is copying the entries and the data
and moving every offset to where the data now lies.
"""
import struct
import sys

HEADER = struct.Struct("<HHH")
ENTRY = struct.Struct("<BBBBHHII")  # width, height, colours, 0, planes, bits, size, offset


def pictures(path):
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = HEADER.unpack_from(data, 0)
    if reserved != 0 or kind != 1:
        sys.exit(f"{path}: not an icon file")
    for i in range(count):
        *fields, size, offset = ENTRY.unpack_from(data, HEADER.size + i * ENTRY.size)
        yield fields, data[offset:offset + size]


def main():
    output, inputs = sys.argv[1], sys.argv[2:]
    found = [picture for path in inputs for picture in pictures(path)]
    offset = HEADER.size + len(found) * ENTRY.size
    directory, blobs = [], []
    for fields, blob in found:
        directory.append(ENTRY.pack(*fields, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(output, "wb") as f:
        f.write(HEADER.pack(0, 1, len(found)))
        f.write(b"".join(directory))
        f.write(b"".join(blobs))


if __name__ == "__main__":
    main()
