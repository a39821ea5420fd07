#!/usr/bin/env python3
"""Writes a copy of a FLAC file with its frames edited, for tests of how damaged streams read.

Usage:
  edit_flac_frames.py drop N IN OUT      frame N left out
  edit_flac_frames.py repeat N IN OUT    frame N written twice
  edit_flac_frames.py splice IN OTHER OUT
      IN's metadata and frames up to its last but one, then OTHER's frames from the same number
      on: the frames stay numbered in sequence while OTHER's stream parameters take over.

Frames are found as the FLAC format numbers them: frame n begins at the first sync code after
frame n - 1 whose header is valid (CRC-8) and holds the number n. Fixed block size only.
"""
import sys


def crc8(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xFF if crc & 0x80 else (crc << 1) & 0xFF
    return crc


def header_number(data, at):
    """The frame number of a valid header at data[at], or None."""
    if data[at:at + 2] != b"\xff\xf8" or at + 5 > len(data):
        return None
    first = data[at + 4]
    extra = 0
    while extra < 7 and first & (0x80 >> extra):
        extra += 1
    if extra == 1 or first == 0xFF:
        return None
    extra = max(0, extra - 1)
    value = first if extra == 0 else first & (0x3F >> extra)
    end = at + 5 + extra
    for byte in data[at + 5:end]:
        if byte & 0xC0 != 0x80:
            return None
        value = (value << 6) | (byte & 0x3F)
    block_code, rate_code = data[at + 2] >> 4, data[at + 2] & 0x0F
    end += {6: 1, 7: 2}.get(block_code, 0) + {12: 1, 13: 2, 14: 2}.get(rate_code, 0)
    if end >= len(data) or crc8(data[at:end]) != data[end]:
        return None
    return value


def first_frame(data):
    if data[:4] != b"fLaC":
        sys.exit("not a FLAC file")
    at, last = 4, False
    while not last:
        last = data[at] & 0x80
        at += 4 + int.from_bytes(data[at + 1:at + 4], "big")
    return at


def frames(data):
    """(metadata, [frame bytes]) of a FLAC file."""
    starts = [first_frame(data)]
    if header_number(data, starts[0]) != 0:
        sys.exit("no frame 0 after the metadata")
    at = starts[0] + 1
    while True:
        at = data.find(b"\xff\xf8", at)
        if at < 0:
            break
        if header_number(data, at) == len(starts):
            starts.append(at)
        at += 1
    bounds = starts + [len(data)]
    return data[:starts[0]], [data[bounds[i]:bounds[i + 1]] for i in range(len(starts))]


def main(argv):
    action = argv[1]
    if action in ("drop", "repeat"):
        number, source, target = int(argv[2]), argv[3], argv[4]
        metadata, parts = frames(open(source, "rb").read())
        if not 0 <= number < len(parts):
            sys.exit(f"no frame {number}: the file has {len(parts)}")
        parts[number:number + 1] = [] if action == "drop" else [parts[number]] * 2
    elif action == "splice":
        source, other, target = argv[2], argv[3], argv[4]
        metadata, parts = frames(open(source, "rb").read())
        _, others = frames(open(other, "rb").read())
        kept = len(parts) - 1
        if len(others) <= kept:
            sys.exit("the other file has too few frames")
        parts = parts[:kept] + others[kept:]
    else:
        sys.exit(__doc__)
    with open(target, "wb") as out:
        out.write(metadata + b"".join(parts))


if __name__ == "__main__":
    main(sys.argv)
