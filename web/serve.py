#!/usr/bin/env python3
"""Serves the browser edition's site for `make serve`: python3 serve.py SITE_DIR HOST PORT."""
import errno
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
    site, host, port_text = sys.argv[1], sys.argv[2], sys.argv[3]
    if not port_text.isdigit() or not 1 <= int(port_text) <= 65535:
        print(f"make serve: PORT={port_text} is no port; a number from 1 to 65535, "
              f"e.g. make serve PORT=8000", file=sys.stderr)
        return 2
    port = int(port_text)
    handler = functools.partial(SiteHandler, directory=site)
    try:
        server = http.server.ThreadingHTTPServer((host, port), handler)
    except socket.gaierror as error:
        print(f"make serve: HOST={host} is no address of this machine ({error.strerror}); "
              f"e.g. make serve HOST=127.0.0.1, or HOST=0.0.0.0 for the local network",
              file=sys.stderr)
        return 2
    except OSError as error:
        if error.errno == errno.EADDRNOTAVAIL:
            print(f"make serve: HOST={host} is no address of this machine ({error.strerror}); "
                  f"e.g. make serve HOST=127.0.0.1, or HOST=0.0.0.0 for the local network",
                  file=sys.stderr)
            return 2
        print(f"make serve: cannot serve on {host}:{port} ({error.strerror}); "
              f"choose another port, e.g. make serve PORT={port + 1 if port < 65535 else 8000}",
              file=sys.stderr)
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
