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
                {"kind": "zeros", "size": bytes}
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


def binary_plist(objects, top=0):
    """A binary property list of objects already encoded, references 4 bytes wide."""
    data = bytearray(b"bplist00")
    offsets = []
    for item in objects:
        offsets.append(len(data))
        data += item
    table = len(data)
    for offset in offsets:
        data += struct.pack(">Q", offset)
    data += bytes(6) + bytes([8, 4]) + struct.pack(">QQQ", len(objects), top, table)
    return bytes(data)


def binary_array(references):
    count = len(references)
    head = bytes([0xA0 | count]) if count < 15 else bytes([0xAF, 0x12]) + struct.pack(">I", count)
    return head + b"".join(struct.pack(">I", r) for r in references)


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
