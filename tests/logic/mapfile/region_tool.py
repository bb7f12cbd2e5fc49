#!/usr/bin/env python3
"""An independent reader and writer of region files ("r.X.Z.mca"), for the region-file tests.

Layout: 1024 big-endian location words (sector offset << 8 | sector count), 1024 time stamps,
then for each chunk at offset * 4096 a big-endian length L = payload length + 1 and the zlib
stream of the chunk blob. Records lie back to back in slot order from sector 2.

  region_tool.py read FILE            one line a chunk: slot offset count payload-length blob-hex
                                      ("damaged" for a stream that does not inflate)
  region_tool.py write FILE LEVEL SLOT:HEX ...
  region_tool.py damage FILE SLOT:cut|flip ...
                                      rewrites the file with those chunks' streams cut in half
                                      or with a byte in their middle flipped, every length word
                                      and location kept consistent
"""
import struct
import sys
import zlib

SECTOR = 4096


def records(data):
    """The payload of each slot that holds one."""
    locations = struct.unpack(">1024I", data[0:SECTOR])
    payloads = {}
    for slot, word in enumerate(locations):
        offset, count = word >> 8, word & 0xFF
        if count:
            (length,) = struct.unpack(">I", data[offset * SECTOR:offset * SECTOR + 4])
            payloads[slot] = data[offset * SECTOR + 4:offset * SECTOR + 3 + length]
    return payloads


def inflated_hex(payload):
    try:
        return zlib.decompress(payload).hex()
    except zlib.error:
        return "damaged"


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    locations = struct.unpack(">1024I", data[0:SECTOR])
    struct.unpack(">1024I", data[SECTOR:2 * SECTOR])
    expected_offset = 2
    last_end = 2 * SECTOR
    for slot, word in enumerate(locations):
        offset, count = word >> 8, word & 0xFF
        if count == 0:
            continue
        if offset != expected_offset:
            sys.exit("slot %d: offset %d, expected %d" % (slot, offset, expected_offset))
        expected_offset += count
        (length,) = struct.unpack(">I", data[offset * SECTOR:offset * SECTOR + 4])
        payload = data[offset * SECTOR + 4:offset * SECTOR + 3 + length]
        if len(payload) != length - 1 or count != ((len(payload) + 4) >> 12) + 1:
            sys.exit("slot %d: bad record" % slot)
        last_end = offset * SECTOR + 3 + length
        print(slot, offset, count, len(payload), inflated_hex(payload))
    if len(data) != last_end:
        sys.exit("file has %d bytes, the last record ends at %d" % (len(data), last_end))


def write(path, level, chunks):
    payloads = {}
    for chunk in chunks:
        slot, blob = chunk.split(":")
        payloads[int(slot)] = zlib.compress(bytes.fromhex(blob), int(level))
    write_payloads(path, payloads)


def damage(path, changes):
    with open(path, "rb") as f:
        payloads = records(f.read())
    for change in changes:
        slot, how = change.split(":")
        payload = payloads[int(slot)]
        if how == "cut":
            payloads[int(slot)] = payload[:len(payload) // 2]
        else:
            middle = len(payload) // 2
            payloads[int(slot)] = payload[:middle] + bytes([payload[middle] ^ 0xFF]) + payload[middle + 1:]
    write_payloads(path, payloads)


def write_payloads(path, payloads):
    locations, records, sector = [], b"", 2
    for slot in range(1024):
        payload = payloads.get(slot)
        if payload is None:
            locations.append(0)
            continue
        count = ((len(payload) + 4) >> 12) + 1
        locations.append(sector << 8 | count)
        record = struct.pack(">I", len(payload) + 1) + payload
        records += record + b"\0" * (count * SECTOR - len(record))
        sector += count
        padding = count * SECTOR - len(record)
    if payloads:
        records = records[:len(records) - padding]  # the file ends right after the last payload
    with open(path, "wb") as f:
        f.write(struct.pack(">1024I", *locations) + struct.pack(">1024I", *([1234] * 1024)) + records)


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    elif sys.argv[1] == "damage":
        damage(sys.argv[2], sys.argv[3:])
    else:
        write(sys.argv[2], sys.argv[3], sys.argv[4:])
