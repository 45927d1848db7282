"""A local stand-in for Velmora's web service, for tests.

Run with /usr/bin/python3. It serves HTTP on 127.0.0.1 at a free port and prints that port
alone on the first line of its standard output. Every request to it is recorded and answered
as the test last asked. The test talks to it through standard input and output, one JSON
object a line each way:

    {"answer": {...}}   how the following requests are answered, until the next "answer":
                        "status" (200), "body" (text, ""), "size" (a body of that many "x"
                        in place of "body"), "headers" ({name: value}; "Content-Type" is
                        "application/xml" unless given), "delay" (seconds before answering, 0),
                        "drop" (true: close the connection without an answer),
                        "readDelay" (seconds before the body is read, 0: a slow server),
                        "trickle" (seconds between the bytes of the body, sent one at a
                        time after the headers, 0: all at once)
                        -> {"ok": true}
    {"requests": true}  -> {"requests": [{"method", "path", "query": [[name, value], ...]
                        (decoded, in order), "headers": {lower-case name: value},
                        "body": Base64 of the body, "form": the parts of a multipart/form-data
                        body as Python's email package reads them, [{"name", "filename" (null
                        for a field), "type", "data": Base64}, ...], null for other bodies},
                        ...]} in the order they arrived
    {"clear": true}     forgets the recorded requests -> {"ok": true}

It ends when its standard input closes.
"""

import base64
import email.parser
import email.policy
import http.server
import json
import socket
import sys
import threading
import time
import urllib.parse

lock = threading.Lock()
answer = {}
requests = []


def text_of(raw):
    """A header value read as Latin-1, as its UTF-8 text."""
    return raw.encode("latin-1").decode("utf-8") if raw is not None else None


def form_parts(content_type, body):
    """The parts of a multipart/form-data body, or None for any other body."""
    if not content_type.lower().startswith("multipart/form-data"):
        return None
    # Latin-1 keeps every byte as one character, so payloads come back as they were sent.
    message = email.parser.Parser(policy=email.policy.compat32).parsestr(
        "Content-Type: " + content_type + "\r\n\r\n" + body.decode("latin-1"))
    parts = []
    for part in message.get_payload():
        parts.append({
            "name": text_of(part.get_param("name", header="content-disposition")),
            "filename": text_of(part.get_filename()),
            "type": part.get_content_type(),
            "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
        })
    return parts


def recorded(request):
    """A recorded request as the test reads it."""
    return dict(request, body=base64.b64encode(request["body"]).decode("ascii"),
                form=form_parts(request["headers"].get("content-type", ""), request["body"]))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def handle_any(self):
        url = urllib.parse.urlsplit(self.path)
        with lock:
            reply = dict(answer)
        time.sleep(reply.get("readDelay", 0))
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with lock:
            requests.append({
                "method": self.command,
                "path": url.path,
                "query": urllib.parse.parse_qsl(url.query, keep_blank_values=True),
                "headers": {name.lower(): value for name, value in self.headers.items()},
                "body": body,
            })
        time.sleep(reply.get("delay", 0))
        if reply.get("drop"):
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if "size" in reply:
            content = b"x" * reply["size"]
        else:
            content = reply.get("body", "").encode("utf-8")
        self.send_response(reply.get("status", 200))
        headers = {"Content-Type": "application/xml"}
        headers.update(reply.get("headers", {}))
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(content)))
        self.end_headers()
        try:
            if reply.get("trickle", 0):
                for byte in content:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    time.sleep(reply["trickle"])
            else:
                self.wfile.write(content)
        except (BrokenPipeError, ConnectionResetError):
            pass

    do_GET = handle_any
    do_POST = handle_any
    do_HEAD = handle_any


def main():
    global answer
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    for line in sys.stdin:
        if not line.strip():
            continue
        command = json.loads(line)
        with lock:
            if "answer" in command:
                answer = command["answer"]
                reply = {"ok": True}
            elif "requests" in command:
                reply = {"requests": [recorded(request) for request in requests]}
            elif "clear" in command:
                requests.clear()
                reply = {"ok": True}
            else:
                reply = {"error": "unknown command"}
        print(json.dumps(reply), flush=True)
    server.shutdown()


if __name__ == "__main__":
    main()
