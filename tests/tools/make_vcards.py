#!/usr/bin/python3
"""Writes vCard 3.0 files as python3-vobject makes them, for the contacts tests.

Usage: make_vcards.py OUT_DIR < files.json

The input is a JSON object from file names to lists of cards; a card may hold
  n       [family, given, additional, prefix, suffix]
  org     [organisation, unit, ...]
  email   [[type, address], ...]   (type a TYPE value such as "WORK", or null)
  tel     [[type, number], ...]
  adr     [[type, [box, extended, street, city, region, code, country]], ...]
  photo   the picture's bytes in Base64 (written as ENCODING=b)
  note    a text
FN is made from the names, or the organisation, as vCard 3.0 requires one.
"""
import base64
import json
import os
import sys

import vobject


def add_typed(card, name, values):
    for kind, value in values:
        line = card.add(name)
        line.value = value
        if kind:
            line.type_param = kind


def make_card(spec):
    card = vobject.vCard()
    names = spec.get("n", ["", "", "", "", ""])
    family, given, additional, prefix, suffix = names
    card.add("n").value = vobject.vcard.Name(family=family, given=given, additional=additional,
                                             prefix=prefix, suffix=suffix)
    card.add("fn").value = " ".join(p for p in (prefix, given, family) if p) or \
        (spec.get("org") or ["-"])[0]
    if "org" in spec:
        card.add("org").value = spec["org"]
    add_typed(card, "email", spec.get("email", []))
    add_typed(card, "tel", spec.get("tel", []))
    for kind, parts in spec.get("adr", []):
        box, extended, street, city, region, code, country = parts
        line = card.add("adr")
        line.value = vobject.vcard.Address(box=box, extended=extended, street=street, city=city,
                                           region=region, code=code, country=country)
        if kind:
            line.type_param = kind
    if "photo" in spec:
        line = card.add("photo")
        line.value = base64.b64decode(spec["photo"])
        line.encoding_param = "b"
        line.type_param = "PNG"
    if "note" in spec:
        card.add("note").value = spec["note"]
    return card.serialize()


def main():
    out_dir = sys.argv[1]
    for name, cards in json.load(sys.stdin).items():
        with open(os.path.join(out_dir, name), "w", encoding="utf-8", newline="") as file:
            file.write("".join(make_card(card) for card in cards))


if __name__ == "__main__":
    main()
