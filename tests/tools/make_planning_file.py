#!/usr/bin/python3
"""Writes planning-product files for the tests, the fuzz seeds and the benchmark. The files
are made apart from the reader under test: the keyed archive by Python's plistlib, the
header by hand from the format's tables.

Usage: make_planning_file.py OUT_DIR < cases.json

The input is a JSON list of cases; each case writes the file OUT_DIR/<file>:
  file          the name written; its extension is not looked at
  version       6 (default), 4 or 3
  plain         version 3 only: the plain form ("vNa3"), without length field
  reversed      the magic in reverse byte order
  n             the length field (default 0)
  filler        the bytes between the length field and the payload (default n + 28)
  format        "binary" (default) or "xml": the form of the property list
  records       the people: objects of archive keys and values; "KXResourceType" and other
                numbers and booleans are written in place, strings as string objects, and
                {"$uid": i} as a reference
  strings       "plain" (default) or "mutable" ({"NS.string": text} objects)
  count         instead of records: that many generated people of type 1
  archive       instead of records: the whole archive as JSON, {"$uid": i} a reference
  plist         instead of an archive, a hostile property list: {"kind": ..., "depth": d}
                with kind "nested-binary", "shared-binary", "cyclic-binary",
                "count-beyond-data-binary", "nested-xml" or "nested-xml-quoted"; or
                {"kind": "zeros", "size": bytes}; or {"kind": "shared-dictionary", "items": n,
                "keys": m, "person": p}: a keyed archive whose "Resources" array names one
                dictionary n times, a dictionary of m keys that are all the one integer 1,
                followed (p true) by the keys of a person of type 1 named "Lind"
  payload_only  write the property list alone, without header and compression
  flip_digest   flip the lowest bit of the digest's first byte
  size_delta    version 3: added to the stored inflated size
  truncate      keep only this many bytes of the file
"""
import hashlib
import json
import os
import plistlib
import struct
import sys
import zlib


def reference(value):
    if isinstance(value, dict) and set(value) == {"$uid"}:
        return plistlib.UID(value["$uid"])
    if isinstance(value, dict):
        return {key: reference(item) for key, item in value.items()}
    if isinstance(value, list):
        return [reference(item) for item in value]
    return value


def xml_references(value):
    """The form of references in XML archives: a dictionary holding only "CF$UID"."""
    if isinstance(value, plistlib.UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {key: xml_references(item) for key, item in value.items()}
    if isinstance(value, list):
        return [xml_references(item) for item in value]
    return value


def keyed_archive(records, mutable_strings):
    objects = ["$null"]

    def add(item):
        objects.append(item)
        return plistlib.UID(len(objects) - 1)

    resources = {"NS.objects": []}
    resources_uid = add(resources)
    record_class = add({"$classname": "KXResource", "$classes": ["KXResource", "NSObject"]})
    string_class = add({"$classname": "NSMutableString",
                        "$classes": ["NSMutableString", "NSString", "NSObject"]})
    for record in records:
        item = {"$class": record_class}
        for key, value in record.items():
            if isinstance(value, str):
                item[key] = add({"NS.string": value, "$class": string_class}
                                if mutable_strings else value)
            else:
                item[key] = reference(value)
        resources["NS.objects"].append(add(item))
    resources["$class"] = add({"$classname": "NSMutableArray",
                               "$classes": ["NSMutableArray", "NSArray", "NSObject"]})
    return {"$archiver": "NSKeyedArchiver", "$version": 100000,
            "$top": {"Resources": resources_uid}, "$objects": objects}


def generated_records(count):
    return [{"KXResourceName": "Person %06d" % ((i * 7919) % count),
             "KXResourceEmailAddress": "person%d@example.org" % i,
             "KXResourcePhone": "+47 %08d" % i,
             "KXResourceCity": "Oslo", "KXResourceCountry": "Norway",
             "KXResourceType": 1 if i % 10 else 2}
            for i in range(count)]


def binary_plist(objects, top=0, ref_size=4):
    """A binary property list of objects already encoded, references ref_size bytes wide."""
    data = bytearray(b"bplist00")
    offsets = []
    for item in objects:
        offsets.append(len(data))
        data += item
    table = len(data)
    for offset in offsets:
        data += struct.pack(">Q", offset)
    data += bytes(6) + bytes([8, ref_size]) + struct.pack(">QQQ", len(objects), top, table)
    return bytes(data)


def packed_references(references, ref_size):
    if ref_size == 1:
        return bytes(references)
    return b"".join(r.to_bytes(ref_size, "big") for r in references)


def binary_array(references, ref_size=4):
    count = len(references)
    head = bytes([0xA0 | count]) if count < 15 else bytes([0xAF, 0x12]) + struct.pack(">I", count)
    return head + packed_references(references, ref_size)


def binary_dictionary(keys, values, ref_size=4):
    count = len(keys)
    head = bytes([0xD0 | count]) if count < 15 else bytes([0xDF, 0x12]) + struct.pack(">I", count)
    return head + packed_references(keys + values, ref_size)


def ascii_string(text):
    data = text.encode("ascii")
    count = len(data)
    head = bytes([0x50 | count]) if count < 15 else bytes([0x5F, 0x10, count])
    return head + data


def uid(index):
    return bytes([0x81]) + struct.pack(">H", index)


def shared_dictionary_archive(items, keys, person):
    """Many items naming one dictionary: archive references are no property-list sharing, so
    the guard passes it, while a reader that walks the dictionary per item does items x keys.
    Its few objects make every reference one byte wide."""
    def array(references):
        return binary_array(references, 1)

    def dictionary(keys, values):
        return binary_dictionary(keys, values, 1)

    objects = [
        dictionary([1, 2], [3, 4]),  # 0: the root
        ascii_string("$top"),  # 1
        ascii_string("$objects"),  # 2
        dictionary([5], [6]),  # 3: "$top": {"Resources": $1}
        None,  # 4: "$objects"
        ascii_string("Resources"),  # 5
        uid(1),  # 6
        ascii_string("$null"),  # 7: $0
        None,  # 8: $1, the array
        bytes([0x10, 1]),  # 9: the integer 1, every junk key and value
        uid(2),  # 10
        None,  # 11: the items
        None,  # 12: $2, the shared dictionary
        uid(3),  # 13
        ascii_string("$class"),  # 14
        dictionary([16], [17]),  # 15: $3, the array's class
        ascii_string("$classname"),  # 16
        ascii_string("NSArray"),  # 17
        ascii_string("NS.objects"),  # 18
        dictionary([16], [20]),  # 19: the person's class, $4
        ascii_string("KXResource"),  # 20
        uid(4),  # 21
        ascii_string("KXResourceType"),  # 22
        ascii_string("KXResourceName"),  # 23
        ascii_string("Lind"),  # 24
    ]
    objects[4] = array([7, 8, 12, 15, 19])
    objects[8] = dictionary([18, 14], [11, 13])
    objects[11] = array([10] * items)
    junk_keys = [9] * keys
    if person:
        objects[12] = dictionary(junk_keys + [14, 22, 23], junk_keys + [21, 9, 24])
    else:
        objects[12] = dictionary(junk_keys, junk_keys)
    return binary_plist(objects, ref_size=1)


def hostile_plist(spec):
    kind, depth = spec["kind"], spec.get("depth", 0)
    if kind == "nested-binary":
        return binary_plist([binary_array([i + 1]) for i in range(depth)] + [binary_array([])])
    if kind == "shared-binary":
        return binary_plist([binary_array([i + 1, i + 1]) for i in range(depth)] +
                            [binary_array([])])
    if kind == "cyclic-binary":
        return binary_plist([binary_array([1]), binary_array([0])])
    if kind == "count-beyond-data-binary":
        return binary_plist([bytes([0xAF, 0x12]) + struct.pack(">I", 0x7FFFFFFF) +
                             struct.pack(">I", 0)])
    head = b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">'
    if kind == "nested-xml":
        return head + b"<array>" * depth + b"</array>" * depth + b"</plist>"
    if kind == "nested-xml-quoted":
        # A reader that took the quoted end tags for real ones would see no nesting.
        return head + b'<array x="</array>">' * depth + b"</array>" * depth + b"</plist>"
    if kind == "zeros":
        return bytes(spec["size"])
    if kind == "shared-dictionary":
        return shared_dictionary_archive(spec["items"], spec["keys"], spec.get("person", False))
    raise ValueError("unknown property list: " + kind)


def property_list(case):
    if "plist" in case:
        return hostile_plist(case["plist"])
    if "archive" in case:
        archive = reference(case["archive"])
    else:
        records = case["records"] if "records" in case else generated_records(case["count"])
        archive = keyed_archive(records, case.get("strings", "plain") == "mutable")
    if case.get("format", "binary") == "xml":
        return plistlib.dumps(xml_references(archive), fmt=plistlib.FMT_XML, sort_keys=False)
    return plistlib.dumps(archive, fmt=plistlib.FMT_BINARY, sort_keys=False)


def planning_file(case, archive):
    version = case.get("version", 6)
    plain = case.get("plain", False)
    payload = zlib.compress(archive, 9)
    if version == 3:
        payload += struct.pack("<i", len(archive) + case.get("size_delta", 0))
    digest = (hashlib.sha256 if version == 6 else hashlib.md5)(payload).digest()
    if case.get("flip_digest", False):
        digest = bytes([digest[0] ^ 1]) + digest[1:]
    magic = b"vNa3" if plain else b"vNb%d" % version
    if case.get("reversed", False):
        magic = magic[::-1]
    header = digest + magic
    if not plain:
        n = case.get("n", 0)
        header += struct.pack("<i", n) + bytes(case.get("filler", max(n + 28, 0)))
    return header + payload


def main():
    out_dir = sys.argv[1]
    for case in json.load(sys.stdin):
        archive = property_list(case)
        data = archive if case.get("payload_only", False) else planning_file(case, archive)
        if "truncate" in case:
            data = data[:case["truncate"]]
        with open(os.path.join(out_dir, case["file"]), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
