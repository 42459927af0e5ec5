# A loopback HTTPS server for the update-check tests.
# Arguments: certificate, key, manifest file. Prints its port, then serves
#   /<route>/releases.json for the routes below until it is ended. The route
#   "live" answers as the route named in the file "mode" beside the manifest;
#   each request's route is added to the file "requests" there as it comes.
import http.server, os, ssl, sys, time
manifest = open(sys.argv[3], 'rb').read()
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a): pass
    def send(self, code, body=b'', headers=()):
        self.send_response(code)
        for k, v in headers: self.send_header(k, v)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        route = self.path.split('/')[1]
        base = 'https://127.0.0.1:%d' % self.server.server_port
        if self.path != '/' + route + '/releases.json': return self.send(400, b'bad path')
        if route == 'live':
            with open(os.path.join(os.path.dirname(sys.argv[3]), 'mode')) as f: route = f.read().strip()
        with open(os.path.join(os.path.dirname(sys.argv[3]), 'requests'), 'a') as f: f.write(route + '\n')
        if route == 'ok': self.send(200, manifest, [('Content-Type', 'application/json')])
        elif route == 'missing': self.send(404, b'no such thing')
        elif route == 'down': self.send(503, b'later')
        elif route == 'moved': self.send(301, b'', [('Location', base + '/ok/releases.json')])
        elif route == 'loop': self.send(302, b'', [('Location', base + '/loop/releases.json')])
        elif route == 'plain': self.send(301, b'', [('Location', 'http://127.0.0.1:9/ok/releases.json')])
        elif route == 'bad': self.send(200, b'{"version": ')
        elif route == 'empty': self.send(200, b'')
        elif route == 'slow':
            self.send_response(200)
            self.send_header('Content-Length', str(len(manifest)))
            self.end_headers()
            try:
                for b in manifest:
                    self.wfile.write(bytes([b])); self.wfile.flush(); time.sleep(0.1)
            except Exception: pass
        else: self.send(404)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
srv.daemon_threads = True
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print(srv.server_port, flush=True)
srv.serve_forever()
