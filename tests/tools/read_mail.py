#!/usr/bin/python3
"""Reads a stored mail with Python's email package and prints what a mail program would see,
as JSON: the decoded headers, the body with its type, and each attachment's file name, type
and SHA-256. With a folder as second argument, the attachments are also saved there under their
file names."""

import email
import email.policy
import hashlib
import json
import os
import sys


def main(path, folder=None):
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    result = {key: str(message[key]) for key in ("Date", "Message-ID", "From", "To", "Subject")}
    sender = message["From"].addresses[0]
    result["from_name"] = sender.display_name
    result["from_address"] = sender.addr_spec
    result["header_names"] = list(message.keys())
    result["defects"] = [type(d).__name__ for d in message.defects]
    body = message.get_body(preferencelist=("html", "plain"))
    result["body_type"] = body.get_content_type()
    result["body"] = body.get_content()
    result["attachments"] = [
        {"filename": part.get_filename(),
         "content_type": part.get_content_type(),
         "sha256": hashlib.sha256(part.get_payload(decode=True)).hexdigest()}
        for part in message.iter_attachments()]
    if folder:
        for part in message.iter_attachments():
            with open(os.path.join(folder, os.path.basename(part.get_filename())), "wb") as f:
                f.write(part.get_payload(decode=True))
    print(json.dumps(result))


if __name__ == "__main__":
    main(*sys.argv[1:3])
