# A web site on 127.0.0.1 for the scripts that drive the real program: it prints its port,
# then answers every GET with a small page; with a file named, it appends each request line
# there.
#   python3 tests/support/page_site.py [REQUEST_LOG]
import http.server
import sys

log = open(sys.argv[1], "a", buffering=1) if len(sys.argv) > 1 else None


class Site(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if log:
            log.write(self.requestline + "\n")
        body = b"<html><body>ok</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Site)
print(server.server_port, flush=True)
server.serve_forever()
