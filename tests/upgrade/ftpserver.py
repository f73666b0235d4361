#!/usr/bin/python3
"""A loopback FTP server for the update tests (Debian's python3-pyftpdlib).

Serves ROOT to one account on 127.0.0.1, on a free port that it prints on
its first line. --stall-after N stops sending a download's data after N
bytes (the connection stays open); --drop-after N closes it there. With
--only SUFFIX that happens to files whose name ends so; with --once to the
first such download only.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("root")
parser.add_argument("--user", default="update")
parser.add_argument("--password", default="secret")
parser.add_argument("--stall-after", type=int, default=-1)
parser.add_argument("--drop-after", type=int, default=-1)
parser.add_argument("--only", default="")
parser.add_argument("--once", action="store_true")
args = parser.parse_args()
limited_so_far = [0]


class LimitedDTP(DTPHandler):
    def send(self, data):
        if not getattr(self.cmd_channel, "limit_transfer", False):
            return super().send(data)
        limit = args.stall_after if args.stall_after >= 0 else args.drop_after
        if limit >= 0 and self.tot_bytes_sent >= limit:
            if args.drop_after >= 0:
                self.close()
            else:
                # Off the loop but open: the client sees the data stop.
                self.del_channel()
            return 0
        if limit >= 0:
            data = data[: max(1, limit - self.tot_bytes_sent)]
        return super().send(data)


class Handler(FTPHandler):
    def ftp_RETR(self, file):
        self.limit_transfer = file.endswith(args.only) and not (args.once and limited_so_far[0])
        if self.limit_transfer and (args.stall_after >= 0 or args.drop_after >= 0):
            limited_so_far[0] += 1
        return super().ftp_RETR(file)


authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elr")
handler = Handler
handler.authorizer = authorizer
handler.use_sendfile = False
handler.dtp_handler = LimitedDTP
handler.banner = "update server ready"
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    sys.exit(0)
