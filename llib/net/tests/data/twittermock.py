#!/usr/bin/env python3
"""A local stand-in for the Twitter REST and media-upload service, over HTTPS on 127.0.0.1.

Usage: twittermock.py CERT_AND_KEY_PEM OUT_FOLDER CONSUMER_KEY CONSUMER_SECRET
Prints "PORT <n>" once it listens. Every request's Authorization header is checked with
oauthlib's verify_hmac_sha1 (and its nonce must be new); a bad one gets 401. The test steers
replies through OUT_FOLDER/mode.json and reads what happened in OUT_FOLDER/log.jsonl; uploaded
pieces are put together in OUT_FOLDER/media.bin.
"""
import email.parser
import email.policy
import json
import os
import socket
import ssl
import sys
import threading
import warnings
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

from oauthlib.oauth1.rfc5849 import signature

warnings.simplefilter("ignore")
CERT, OUT, KEY, SECRET = sys.argv[1:5]
TOKENS = {"": "", "RT": "RTS", "AT": "ATS"}
MEDIA_ID = "710511363345354753"
LOCK = threading.Lock()
NONCES = set()
STATUS_POLLS = {}


def mode():
    try:
        with open(os.path.join(OUT, "mode.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def log(entry):
    with LOCK, open(os.path.join(OUT, "log.jsonl"), "a") as f:
        f.write(json.dumps(entry) + "\n")


class Request:
    pass


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def verified(self, body_params):
        """The request's token when its signature holds, else None."""
        auth = self.headers.get("Authorization", "")
        try:
            header = signature.collect_parameters(headers={"Authorization": auth}, exclude_oauth_signature=False)
            query = signature.collect_parameters(uri_query=urlsplit(self.path).query)
        except (ValueError, TypeError):
            return None
        fields = dict(header)
        token = fields.get("oauth_token")
        if fields.get("oauth_consumer_key") != KEY or token not in TOKENS:
            return None
        if fields.get("oauth_signature_method") != "HMAC-SHA1" or "oauth_signature" not in fields:
            return None
        r = Request()
        r.params = [(k, v) for k, v in header if k not in ("oauth_signature", "realm")] + query + body_params
        r.uri = "https://%s%s" % (self.headers.get("Host", ""), self.path)
        r.http_method = self.command
        r.signature = fields["oauth_signature"]
        if not signature.verify_hmac_sha1(r, SECRET, TOKENS[token]):
            return None
        with LOCK:
            nonce = fields.get("oauth_nonce", "")
            if nonce in NONCES:
                return None
            NONCES.add(nonce)
        return token

    def reply(self, status, body, content_type="application/json"):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        self.close_connection = True

    def refuse(self):
        log({"path": urlsplit(self.path).path, "refused": True})
        self.reply(401, '{"errors":[{"code":32,"message":"Could not authenticate you."}]}')

    def handle_expect_100(self):
        # The signature covers no multipart body: it can be judged before the parts come.
        self.early_token = None if mode().get("refuse_upload") else self.verified([])
        if self.early_token is None:
            self.refuse()
            return False
        return super().handle_expect_100()

    def body(self):
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def do_GET(self):
        url = urlsplit(self.path)
        query = dict(parse_qsl(url.query, keep_blank_values=True))
        token = self.verified([])
        if token is None:
            return self.refuse()
        if url.path == "/1.1/account/verify_credentials.json" and token == "AT":
            log({"path": url.path})
            return self.reply(200, '{"id":1,"screen_name":"vg"}')
        if url.path == "/1.1/media/upload.json" and query.get("command") == "STATUS":
            with LOCK:
                polls = STATUS_POLLS.get(query.get("media_id"), 0)
                STATUS_POLLS[query.get("media_id")] = polls + 1
            state = "pending" if polls == 0 else "succeeded"
            log({"path": url.path, "command": "STATUS", "media_id": query.get("media_id"), "state": state})
            return self.reply(200, json.dumps({"media_id_string": MEDIA_ID, "processing_info": {"state": state}}))
        return self.reply(404, '{"errors":[{"code":34,"message":"Sorry, that page does not exist."}]}')

    def do_POST(self):
        url = urlsplit(self.path)
        query = dict(parse_qsl(url.query, keep_blank_values=True))
        kind = self.headers.get("Content-Type", "")
        body = self.body()
        form = []
        if kind.startswith("application/x-www-form-urlencoded") and body:
            form = parse_qsl(body.decode(), keep_blank_values=True)
        # A request that waited for "100 Continue" was judged before its body came.
        token = getattr(self, "early_token", None) or self.verified(form)
        self.early_token = None
        if token is None:
            return self.refuse()
        m = mode()
        if url.path == "/oauth/request_token" and token == "":
            log({"path": url.path, "callback": query.get("oauth_callback")})
            confirmed = m.get("confirmed", "true")
            return self.reply(200, "oauth_token=RT&oauth_token_secret=RTS&oauth_callback_confirmed=" + confirmed,
                              "text/html")
        if url.path == "/oauth/access_token" and token == "RT":
            log({"path": url.path, "form": dict(form)})
            if dict(form).get("oauth_verifier") != "V":
                return self.reply(401, '{"errors":[{"code":89,"message":"Invalid or expired token."}]}')
            return self.reply(200, "oauth_token=AT&oauth_token_secret=ATS&user_id=1&screen_name=vg", "text/html")
        if url.path == "/1.1/statuses/update.json" and token == "AT":
            log({"path": url.path, "query": query})
            if m.get("status_error"):
                return self.reply(403, json.dumps({"errors": [{"code": 187, "message": m["status_error"]}]}))
            return self.reply(200, '{"id_str":"1"}')
        if url.path == "/1.1/media/upload.json" and token == "AT":
            if kind.startswith("multipart/form-data"):
                return self.append(kind, body)
            command = query.get("command")
            log({"path": url.path, "command": command, "query": query})
            if command == "INIT":
                open(os.path.join(OUT, "media.bin"), "wb").close()
                with LOCK:
                    STATUS_POLLS.pop(MEDIA_ID, None)
                return self.reply(202, json.dumps({"media_id": int(MEDIA_ID),
                                                   "media_id_string": m.get("media_id_string", MEDIA_ID)}))
            if command == "FINALIZE":
                reply = {"media_id_string": MEDIA_ID}
                if "check_after_secs" in m:
                    reply["processing_info"] = {"state": "pending", "check_after_secs": m["check_after_secs"]}
                return self.reply(201, json.dumps(reply))
        return self.reply(404, '{"errors":[{"code":34,"message":"Sorry, that page does not exist."}]}')

    def append(self, kind, body):
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + kind.encode() + b"\r\n\r\n" + body)
        fields = {}
        for part in message.iter_parts():
            fields[part.get_param("name", header="content-disposition")] = part.get_payload(decode=True) or b""
        media = fields.get("media", b"")
        with open(os.path.join(OUT, "media.bin"), "ab") as f:
            f.write(media)
        log({"path": "/1.1/media/upload.json", "command": fields.get("command", b"").decode(),
             "media_id": fields.get("media_id", b"").decode(),
             "segment_index": fields.get("segment_index", b"").decode(),
             "bytes": len(media), "whole": int(self.headers.get("Content-Length", "-1")) == len(body)})
        self.send_response(204)
        self.end_headers()
        self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def get_request(self):
        connection, address = self.socket.accept()
        connection.settimeout(30)
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return CONTEXT.wrap_socket(connection, server_side=True), address

    def handle_error(self, request, client_address):
        pass


CONTEXT = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
CONTEXT.load_cert_chain(CERT)
server = Server(("127.0.0.1", 0), Handler)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
