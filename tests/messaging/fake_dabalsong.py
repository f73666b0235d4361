#!/usr/bin/env python3
"""A stand-in for the message web service, on 127.0.0.1.

The first path segment chooses how it answers, so each test points the base
address at its own behaviour: http://127.0.0.1:PORT/<mode>/api/...
  ok         points 100000000 at 20/50/200, every send accepted
  lowpoints  points 100 at 30 (SMS, LMS and MMS)
  second     the second send refused with result_value -2
  refused13  every send refused with result_value -13
  slow       every answer after 10 seconds
  http500    status 500
  html       an HTML page with status 200
Every request is appended to the log file as one JSON line. Prints the port.
"""
import email.parser
import email.policy
import json
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG = sys.argv[1]
lock = threading.Lock()
sends = {}


def record(entry):
    with lock:
        with open(LOG, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, ctype="application/json"):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def route(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        mode = parts[0] if parts else "ok"
        page = parts[-1] if parts else ""
        query = urllib.parse.parse_qs(url.query)
        return mode, page, query

    def answer(self, mode, page):
        if mode == "slow":
            time.sleep(10)
        if mode == "http500":
            return self.reply(500, '{"result_value":"0"}')
        if mode == "html":
            return self.reply(200, '<html><body>"error": maintenance, try later</body></html>', "text/html")
        if page == "point_info.php":
            if mode == "lowpoints":
                return self.reply(200, '{"result_value":"0","sms_point":"30","lms_point":"30","mms_point":"30","total_point":"100"}')
            return self.reply(200, '{"result_value":"0","sms_point":"20.0","lms_point":"50","mms_point":"200","total_point":"100000000"}')
        if page == "send_msg.php":
            with lock:
                sends[mode] = sends.get(mode, 0) + 1
                n = sends[mode]
            if mode == "refused13" or (mode == "second" and n == 2):
                code = -13 if mode == "refused13" else -2
                return self.reply(200, '{"result_value":"%d","result_msg":"refused"}' % code)
            return self.reply(200, '{"result_value":"0","result_msg":"ok"}')
        return self.reply(404, '{"result_value":"-6"}')

    def do_GET(self):
        mode, page, query = self.route()
        record({"method": "GET", "mode": mode, "page": page, "userinfo": query.get("userinfo", [""])[0]})
        self.answer(mode, page)

    def do_POST(self):
        mode, page, query = self.route()
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        head = ("Content-Type: %s\r\n\r\n" % self.headers.get("Content-Type")).encode()
        msg = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
        fields, order, files = {}, [], {}
        for part in msg.iter_parts():
            name = part.get_param("name", header="content-disposition")
            data = part.get_payload(decode=True) or b""
            order.append(name)
            if part.get_filename():
                files[name] = {"filename": part.get_filename(), "size": len(data)}
            else:
                fields[name] = data.decode("cp949", errors="replace")
        record({"method": "POST", "mode": mode, "page": page, "userinfo": query.get("userinfo", [""])[0],
                "order": order, "fields": fields, "files": files})
        self.answer(mode, page)


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
