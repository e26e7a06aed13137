"""A stand-in for the maker's web server on the loopback interface, for the update tests.

Usage: maker_server.py FOLDER. Binds a free port on 127.0.0.1 and prints it on the first line.
Before each answer it reads FOLDER/mode, one word and an optional file name of FOLDER:

  file NAME       200 with the file and its length
  missing         404
  truncated NAME  200 announcing the whole length, sending half of the file, then closing
  html            200 with a small HTML page
  announced_big   200 announcing 10 MB, sending a little
  streamed_big    200 without a length, sending 2 MB, then closing
  slow            nothing for 20 seconds
  redirect NAME   302 to /NAME (which serves that file)
"""
import http.server
import os
import socketserver
import sys
import time

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):  # keep the test's output clean
        pass

    def mode(self):
        with open(os.path.join(folder, "mode"), encoding="ascii") as f:
            words = f.read().split()
        return words[0], (words[1] if len(words) > 1 else "")

    def send_body(self, status, body, ctype="application/octet-stream", length=None, close=True):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        if length is not None:
            self.send_header("Content-Length", str(length))
        if close:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def do_GET(self):
        with open(os.path.join(folder, "requests"), "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        kind, name = self.mode()
        if self.path.startswith("/redirected/"):
            kind, name = "file", self.path[len("/redirected/"):]
        if kind == "file":
            with open(os.path.join(folder, name), "rb") as f:
                body = f.read()
            self.send_body(200, body, length=len(body))
        elif kind == "missing":
            body = b"<html><body>Not found</body></html>"
            self.send_body(404, body, "text/html", len(body))
        elif kind == "truncated":
            with open(os.path.join(folder, name), "rb") as f:
                body = f.read()
            self.send_body(200, body[: len(body) // 2], length=len(body))
        elif kind == "html":
            body = "<!DOCTYPE html><html><body><h1>Karbantartás</h1></body></html>".encode()
            self.send_body(200, body, "text/html; charset=utf-8", len(body))
        elif kind == "announced_big":
            self.send_body(200, b"x" * 1000, length=10 * 1024 * 1024)
        elif kind == "streamed_big":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                for _ in range(2 * 1024):
                    self.wfile.write(b"y" * 1024)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        elif kind == "slow":
            time.sleep(20)
            self.close_connection = True
        elif kind == "redirect":
            self.send_response(302)
            self.send_header("Location", "/redirected/" + name)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
        else:
            self.send_body(500, b"unknown mode", length=12)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


with Server(("127.0.0.1", 0), Handler) as server:
    print(server.server_address[1], flush=True)
    server.serve_forever()
