#!/usr/bin/env python3
"""Serves the browser edition's site for `make serve`: python3 serve.py SITE_DIR HOST PORT."""
import functools
import http.server
import socket
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm"}


def local_address():
    """The machine's address on the local network, for a phone to open; no packet is sent."""
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        probe.connect(("10.255.255.255", 1))
        return probe.getsockname()[0]
    except OSError:
        return "localhost"
    finally:
        probe.close()


def main():
    site, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    handler = functools.partial(SiteHandler, directory=site)
    try:
        server = http.server.ThreadingHTTPServer((host, port), handler)
    except OSError as error:
        print(f"make serve: cannot serve on {host}:{port} ({error.strerror}); "
              f"choose another port, e.g. make serve PORT={port + 1}", file=sys.stderr)
        return 1
    shown = "localhost" if host in ("127.0.0.1", "::1", "localhost") else host
    if host in ("0.0.0.0", "::"):
        shown = local_address()
    print(f"The browser edition: http://{shown}:{port}/  (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
