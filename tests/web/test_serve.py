#!/usr/bin/env python3
"""The web build's local server (web/serve.py) against a small site: what it
sends for each request, compressed or not, and what it refuses."""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVE = os.path.join(ROOT, 'web', 'serve.py')


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        base = cls.tmp.name
        cls.site = os.path.join(base, 'site')
        os.makedirs(os.path.join(cls.site, 'icons'))
        cls.files = {
            'index.html': b'<!doctype html><p>page</p>',
            'game.js': b'console.log("game");' * 50,
            'game.wasm': b'\0asm\1\0\0\0' + bytes(range(256)) * 4,
            'icons/a.png': b'\x89PNG\r\n\x1a\n' + b'x' * 10,
        }
        for name, data in cls.files.items():
            with open(os.path.join(cls.site, name), 'wb') as f:
                f.write(data)
        for name in ('index.html', 'game.js', 'game.wasm'):
            with open(os.path.join(cls.site, name + '.gz'), 'wb') as f:
                f.write(gzip.compress(cls.files[name], mtime=0))
        with open(os.path.join(base, 'secret.txt'), 'wb') as f:   # beside the site, not in it
            f.write(b'not for the page')
        cls.proc = subprocess.Popen([sys.executable, SERVE, cls.site, '--port', '0'],
                                    stdout=subprocess.PIPE, text=True)
        url = cls.proc.stdout.readline().strip()
        assert url.startswith('http://127.0.0.1:'), url
        cls.port = int(url.rsplit(':', 1)[1].rstrip('/'))

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(timeout=10)
        cls.proc.stdout.close()
        cls.tmp.cleanup()

    def get(self, path, gzip_ok=False, method='GET'):
        c = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        headers = {'Accept-Encoding': 'gzip, deflate, br'} if gzip_ok else {}
        c.request(method, path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_files_sent_as_they_are_or_precompressed(self):
        cases = [
            # path, accepts gzip, type, compressed, what the page gets
            ('/', False, 'text/html; charset=utf-8', False, 'index.html'),
            ('/', True, 'text/html; charset=utf-8', True, 'index.html'),
            ('/game.js', True, 'text/javascript; charset=utf-8', True, 'game.js'),
            ('/game.wasm', True, 'application/wasm', True, 'game.wasm'),
            ('/game.wasm?v=2', False, 'application/wasm', False, 'game.wasm'),
            ('/icons/a.png', True, 'image/png', False, 'icons/a.png'),   # no .gz beside it
        ]
        for path, gz, ctype, compressed, name in cases:
            with self.subTest(path=path, gzip=gz):
                r, body = self.get(path, gz)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader('Content-Type'), ctype)
                self.assertEqual(r.getheader('Content-Encoding'), 'gzip' if compressed else None)
                self.assertEqual(int(r.getheader('Content-Length')), len(body))
                self.assertEqual(gzip.decompress(body) if compressed else body, self.files[name])

    def test_nothing_outside_the_site_and_no_made_up_files(self):
        for path in ['/../secret.txt', '/%2e%2e/secret.txt', '/icons/../../secret.txt',
                     '/missing.js', '/icons/', '//etc/passwd']:
            with self.subTest(path=path):
                r, body = self.get(path)
                self.assertEqual(r.status, 404)
                self.assertNotIn(b'not for the page', body)

    def test_head_sends_headers_only(self):
        r, body = self.get('/game.js', True, method='HEAD')
        self.assertEqual(r.status, 200)
        self.assertEqual(body, b'')
        self.assertEqual(int(r.getheader('Content-Length')),
                         os.path.getsize(os.path.join(self.site, 'game.js.gz')))

    def test_a_directory_without_a_page_is_one_clear_error(self):
        with tempfile.TemporaryDirectory() as empty:
            p = subprocess.run([sys.executable, SERVE, empty, '--port', '0'],
                               capture_output=True, text=True, timeout=30)
        self.assertNotEqual(p.returncode, 0)
        self.assertEqual(p.stdout, '')
        self.assertEqual(len(p.stderr.strip().splitlines()), 1)
        self.assertIn('no index.html', p.stderr)


if __name__ == '__main__':
    unittest.main()
