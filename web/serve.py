#!/usr/bin/env python3
"""Serves the web build's site directory on 127.0.0.1.

    serve.py SITE_DIR [--port N]     (N = 0 picks a free port)

Prints the address on its first line. A file with a pre-compressed copy
beside it (NAME.gz) is sent compressed to a browser that accepts gzip.
Only files inside SITE_DIR are served; anything else is a 404.
"""
import argparse
import http.server
import os
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.json': 'application/json',
}


class Handler(http.server.BaseHTTPRequestHandler):
    site = '.'
    protocol_version = 'HTTP/1.1'

    def log_message(self, fmt, *args):  # quiet: one line per failure only
        pass

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith('/'):
            path += 'index.html'
        full = os.path.realpath(os.path.join(self.site, path.lstrip('/')))
        if not full.startswith(self.site + os.sep) or not os.path.isfile(full):
            return None
        return full

    def do_GET(self, head=False):
        full = self.resolve()
        if full is None:
            body = b'not found\n'
            self.send_response(404)
            self.send_header('Content-Type', 'text/plain')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)
            return
        send = full
        gz = 'gzip' in self.headers.get('Accept-Encoding', '') and os.path.isfile(full + '.gz')
        if gz:
            send = full + '.gz'
        size = os.path.getsize(send)
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(full)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(size))
        if gz:
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        # Always checked again: a new build is seen at once (the service
        # worker keeps the offline copy).
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        if head:
            return
        with open(send, 'rb') as f:
            while True:
                chunk = f.read(1 << 20)
                if not chunk:
                    break
                try:
                    self.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError):
                    return

    def do_HEAD(self):
        self.do_GET(head=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('site')
    ap.add_argument('--port', type=int, default=8080)
    a = ap.parse_args()
    site = os.path.realpath(a.site)
    if not os.path.isfile(os.path.join(site, 'index.html')):
        sys.exit(f'serve.py: no index.html in {site}: build it with tools/build-web')
    Handler.site = site
    try:
        httpd = http.server.ThreadingHTTPServer(('127.0.0.1', a.port), Handler)
    except OSError as e:
        sys.exit(f'serve.py: cannot listen on 127.0.0.1:{a.port}: {e.strerror}')
    print(f'http://127.0.0.1:{httpd.server_address[1]}/', flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
