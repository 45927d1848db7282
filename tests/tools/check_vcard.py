#!/usr/bin/python3
"""Reads a vCard file with python3-vobject and checks its names and address.

Usage: check_vcard.py FILE FAMILY GIVEN FN EMAIL

Exits 0 when the card's N (family and given name), FN and EMAIL are those given, else 1
with what it read on its error output.
"""
import sys

import vobject


def main():
    path, family, given, full_name, email = sys.argv[1:6]
    with open(path, encoding="utf-8") as card_file:
        card = vobject.readOne(card_file.read())
    read = (card.n.value.family, card.n.value.given, card.fn.value, card.email.value)
    if read != (family, given, full_name, email):
        sys.stderr.write("read %r\n" % (read,))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
