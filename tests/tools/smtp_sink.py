#!/usr/bin/python3
"""A loopback SMTP server for the mail tests and benchmarks.

Listens on 127.0.0.1 at a free port, prints that port on its first line of output and serves
until it is terminated. Each accepted message is stored in the store folder as <n>.eml with
its envelope beside it as <n>.json (written under a temporary name first, then renamed). Each
login tried appends a line with its password to "logins" in the store folder.

Modes:
  starttls-auth  STARTTLS required before anything else, then AUTH (PLAIN, LOGIN) required
  implicit-tls   TLS from the first byte; AUTH offered when a user is given
  no-starttls    plain SMTP without STARTTLS or AUTH
  rcpt-refused   like starttls-auth without AUTH; recipients whose local part begins with
                 "refused" get "550 5.1.1"
  close-in-data  like rcpt-refused, but the connection closes right after the 354 of DATA
  data-refused   like rcpt-refused, but the message itself is refused with "554 5.6.0" after it
                 was sent, and nothing is stored
  no-greeting    accepts connections and never says anything
  refusing       greets every connection with "554 " and the text of --reply
  discard        plain SMTP without limits that accepts and forgets every message
"""

import argparse
import asyncio
import json
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class StoringHandler:
    def __init__(self, store, refuse_prefix=None):
        self.store = store
        self.refuse_prefix = refuse_prefix
        self.offer_auth = False
        self.refuse_data = False
        self.count = 0

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        # The server would offer AUTH (failing every login) even without an authenticator.
        session.host_name = hostname
        if self.offer_auth:
            return responses
        return [line for line in responses if not line.startswith("250-AUTH")]

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_prefix and address.startswith(self.refuse_prefix):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 2.1.5 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_data:
            return "554 5.6.0 Message content rejected"
        if self.store is not None:
            self.count += 1
            base = os.path.join(self.store, str(self.count))
            write_atomically(base + ".eml", envelope.original_content)
            envelope_text = json.dumps({"mail_from": envelope.mail_from,
                                        "rcpt_tos": envelope.rcpt_tos})
            write_atomically(base + ".json", envelope_text.encode())
        return "250 2.0.0 OK: queued"


def write_atomically(path, data):
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)


class ClosingInDataSMTP(SMTP):
    async def smtp_DATA(self, arg):
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        self.transport.close()


def authenticator_for(user, password, store):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode() and auth_data.password == password.encode())
        if store is not None:
            tried = auth_data.password if isinstance(auth_data, LoginPassword) else b""
            with open(os.path.join(store, "logins"), "ab") as f:
                f.write(tried + b"\n")
        return AuthResult(success=ok, handled=False)
    return authenticate


async def serve(args):
    loop = asyncio.get_running_loop()
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    handler = StoringHandler(args.store)
    kwargs = {"hostname": "sink.test", "data_size_limit": args.size_limit}
    protocol = SMTP
    listen_ssl = None
    if args.mode in ("starttls-auth", "rcpt-refused", "close-in-data", "data-refused"):
        kwargs.update(tls_context=context, require_starttls=True)
    if args.mode == "starttls-auth":
        handler.offer_auth = True
        kwargs.update(authenticator=authenticator_for(args.user, args.password, args.store),
                      auth_required=True)
    elif args.mode == "implicit-tls":
        listen_ssl = context
        if args.user:
            handler.offer_auth = True
            kwargs.update(authenticator=authenticator_for(args.user, args.password, args.store),
                          auth_required=True, auth_require_tls=False)
    elif args.mode in ("rcpt-refused", "data-refused"):
        handler.refuse_prefix = "refused"
        handler.refuse_data = args.mode == "data-refused"
    elif args.mode == "close-in-data":
        protocol = ClosingInDataSMTP
    elif args.mode == "discard":
        handler.store = None
        kwargs["data_size_limit"] = None

    if args.mode == "no-greeting":
        async def silent(reader, writer):
            await reader.read()
            writer.close()
        server = await asyncio.start_server(silent, "127.0.0.1", 0)
    elif args.mode == "refusing":
        async def refuse(reader, writer):
            writer.write(("554 %s\r\n" % args.reply).encode())
            await writer.drain()
            await reader.read()
            writer.close()
        server = await asyncio.start_server(refuse, "127.0.0.1", 0)
    else:
        server = await loop.create_server(lambda: protocol(handler, **kwargs),
                                          "127.0.0.1", 0, ssl=listen_ssl)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mode", required=True,
                        choices=["starttls-auth", "implicit-tls", "no-starttls", "rcpt-refused",
                                 "close-in-data", "data-refused", "no-greeting", "refusing",
                                 "discard"])
    parser.add_argument("--store", help="folder for the messages received")
    parser.add_argument("--cert", help="PEM certificate of the server")
    parser.add_argument("--key", help="PEM key of the certificate")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--reply", default="", help="the text of the refusing greeting")
    parser.add_argument("--size-limit", type=int, default=64 * 1024 * 1024,
                        help="largest message accepted, in bytes (SIZE)")
    args = parser.parse_args()
    warnings.simplefilter("ignore")
    try:
        asyncio.run(serve(args))
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
