#!/usr/bin/python3
"""A small FTP server for the photo uploads (tests and the local club): one user with write access to
one folder, passive mode, loopback by default. Prints "READY <port>" on stdout once it listens, so a
caller that passed port 0 learns the port chosen."""
import argparse
import logging
import os
import signal
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8721, help="0 picks a free port")
    p.add_argument("--user", default="zandrel")
    p.add_argument("--password", default=None,
                   help="the user's password; defaults to $ZANDREL_FTP_PASSWORD, so it need not show in ps")
    p.add_argument("--folder", required=True, help="the folder the user uploads into (created if missing)")
    p.add_argument("--passive-ports", default=None, help="range like 30000-30100; default: any free port")
    p.add_argument("--parent-pid", type=int, default=0, help="stop when this process is gone")
    p.add_argument("--lifetime", type=float, default=0, help="stop after this many seconds (0: never)")
    a = p.parse_args()

    password = a.password if a.password is not None else os.environ.get("ZANDREL_FTP_PASSWORD", "")
    if not password:
        sys.exit("ftp-server: a password is required (--password or $ZANDREL_FTP_PASSWORD)")
    os.makedirs(a.folder, exist_ok=True)
    logging.basicConfig(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    # list, read and write files; no deleting, renaming or making folders
    authorizer.add_user(a.user, password, os.path.abspath(a.folder), perm="elrw")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    if a.passive_ports:
        lo, hi = (int(x) for x in a.passive_ports.split("-"))
        handler.passive_ports = range(lo, hi + 1)

    server = FTPServer((a.host, a.port), handler)
    server.max_cons = 32
    signal.signal(signal.SIGTERM, lambda *_: server.close_all())
    print("READY %d" % server.socket.getsockname()[1], flush=True)

    deadline = time.monotonic() + a.lifetime if a.lifetime > 0 else None
    while True:
        try:
            server.serve_forever(timeout=1.0, blocking=False)
        except (KeyboardInterrupt, SystemExit):
            break
        except OSError:
            break
        if not server.socket or server.socket.fileno() < 0:
            break
        if a.parent_pid and not _alive(a.parent_pid):
            break
        if deadline is not None and time.monotonic() > deadline:
            break
    server.close_all()


def _alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


if __name__ == "__main__":
    main()
