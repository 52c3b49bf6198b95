#!/usr/bin/env python3
"""An HTTP proxy on a free loopback port that forwards every request to one server and holds each answer back.

Usage: slow_proxy.py TARGET_PORT
Prints "PORT <n>" once it listens, then "REQ <method> <path>" for every request it forwards. A line
"DELAY <ms> [METHOD]" on its standard input sets how long each answer (or each answer to that method) is held
back from then on (0 at start). The
request reaches the server at once, so a client that gives up waiting leaves the server changed, as with a
real slow server.
"""

import http.client
import http.server
import socketserver
import sys
import threading
import time

TARGET_PORT = int(sys.argv[1])
delay_ms = 0
delay_method = ""
print_lock = threading.Lock()


def say(line):
    with print_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def forward(self):
        length = int(self.headers.get("Content-Length", 0) or 0)
        body = self.rfile.read(length) if length else None
        say("REQ %s %s" % (self.command, self.path))
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("connection", "keep-alive")}
        for attempt in (1, 2):
            upstream = getattr(self, "upstream", None)
            if upstream is None:
                upstream = self.upstream = http.client.HTTPConnection("127.0.0.1", TARGET_PORT, timeout=120)
            try:
                upstream.request(self.command, self.path, body=body, headers=headers)
                answer = upstream.getresponse()
                data = answer.read()
                break
            except (http.client.HTTPException, OSError):
                # The server closed the kept-alive connection: once more on a new one.
                upstream.close()
                self.upstream = None
                if attempt == 2:
                    raise
        if delay_ms and (not delay_method or delay_method == self.command):
            time.sleep(delay_ms / 1000.0)
        try:
            self.send_response_only(answer.status, answer.reason)
            for key, value in answer.getheaders():
                if key.lower() not in ("content-length", "connection", "keep-alive", "transfer-encoding"):
                    self.send_header(key, value)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.forward
        raise AttributeError(name)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def read_commands():
    global delay_ms, delay_method
    for line in sys.stdin:
        parts = line.split()
        if len(parts) in (2, 3) and parts[0] == "DELAY":
            delay_ms = int(parts[1])
            delay_method = parts[2] if len(parts) == 3 else ""
            say(line.strip())
    # The test went away: so does the proxy.
    server.shutdown()


server = Server(("127.0.0.1", 0), Handler)
say("PORT %d" % server.server_address[1])
threading.Thread(target=read_commands, daemon=True).start()
server.serve_forever()
