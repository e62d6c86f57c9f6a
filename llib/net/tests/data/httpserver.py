#!/usr/bin/env python3
"""Scripted HTTP and HTTPS server for the client's tests, on 127.0.0.1 only.

Usage: httpserver.py CERT_AND_KEY_PEM OUT_FOLDER
Prints "PORTS <http> <https>" once both listeners are up. Replies are written byte by byte as
the route asks, so that lengths, redirections and early closes are exactly what a test needs.
Uploads and form posts are recorded in OUT_FOLDER. A TLS reply ends with the close alert, except
under "/noalert/", where the same route's reply is followed by a bare close.
"""
import email.parser
import email.policy
import json
import os
import socket
import ssl
import sys
import threading

CERT, OUT = sys.argv[1], sys.argv[2]


def data(n, seed):
    return bytes(((i * 131 + seed * 7 + (i >> 8)) & 0xFF) for i in range(n))


DATA = data(300001, 1)
PORTS = {}


def reply(status, body=b"", headers=(), length=True):
    head = "HTTP/1.0 %s\r\n" % status
    for h in headers:
        head += h + "\r\n"
    if length:
        head += "Content-Length: %d\r\n" % len(body)
    return head.encode() + b"\r\n" + body


def route(method, path, body, secure):
    http = "http://localhost:%d" % PORTS["http"]
    https = "https://localhost:%d" % PORTS["https"]
    if path == "/data":
        return reply("200 OK", DATA, ["Content-Type: application/octet-stream"])
    if path == "/nolen":
        return reply("200 OK", DATA, length=False)
    if path == "/empty":
        return reply("200 OK", b"")
    if path == "/lower":
        # A lower-case header name; the bytes after the declared length must not be kept.
        return b"HTTP/1.0 200 OK\r\ncontent-length: 5\r\n\r\nhelloJUNK"
    if path == "/abs":
        return reply("302 Found", b"", ["Location: /p"])
    if path == "/p":
        return reply("200 OK", data(1000, 2))
    if path == "/n/o/x.zip":
        return reply("302 Found", b"", ["Location: ../x"])
    if path == "/n/x":
        return reply("200 OK", data(2000, 3))
    if path == "/m/x.zip":
        return reply("302 Moved", b"", ["location:   b"])
    if path == "/m/b":
        return reply("200 OK", data(3000, 4))
    if path == "/tohttps":
        return reply("302 Found", b"", ["Location: %s/data" % https])
    if path == "/tohttp":
        return reply("302 Found", b"", ["Location: %s/data" % http])
    if path == "/twice":
        return reply("302 Found", b"", ["Location: /abs"])
    if path == "/missing":
        return reply("404 Not Found", b"no such thing")
    if path == "/short":
        return b"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + DATA[:10]
    if path == "/negative":
        return b"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nhello"
    if path == "/huge":
        return b"HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\nhello"
    if path == "/twolengths":
        return b"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 7\r\n\r\nhelloab"
    if path == "/nostatus":
        return b"garbage\r\n\r\n"
    if path.startswith("/big/"):
        n = int(path[5:])
        return reply("200 OK", data(n, 5))
    if path.startswith("/bignolen/"):
        n = int(path[10:])
        return reply("200 OK", data(n, 5), length=False)
    if path == "/echo":
        return reply("201 Created", json.dumps({"method": method, "body": body.decode("latin-1")}).encode())
    if path in ("/form", "/form-refused"):
        with open(os.path.join(OUT, "form.txt"), "wb") as f:
            f.write(body)
        return reply("200 OK" if path == "/form" else "500 Refused", b"ok")
    if path == "/upload":
        return upload(body)
    return reply("404 Not Found", b"")


UPLOAD_HEADERS = {}


def upload(body):
    content_type = UPLOAD_HEADERS.get("content-type", "")
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
    parts = list(message.iter_parts()) if message.is_multipart() else []
    info = {"declared": int(UPLOAD_HEADERS.get("content-length", "-1")), "received": len(body),
            "parts": len(parts)}
    if parts:
        part = parts[0]
        payload = part.get_payload(decode=True) or b""
        info["filename"] = part.get_filename()
        info["type"] = part.get_content_type()
        info["name"] = part.get_param("name", header="content-disposition")
        with open(os.path.join(OUT, "upload.bin"), "wb") as f:
            f.write(payload)
    with open(os.path.join(OUT, "upload.json"), "w") as f:
        json.dump(info, f)
    return reply("200 OK", b"stored")


def serve(connection, secure):
    try:
        raw = b""
        while b"\r\n\r\n" not in raw:
            chunk = connection.recv(65536)
            if not chunk:
                return
            raw += chunk
        head, _, body = raw.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        method, path, _ = lines[0].split(" ", 2)
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        want = int(headers.get("content-length", "0"))
        while len(body) < want:
            chunk = connection.recv(65536)
            if not chunk:
                break
            body += chunk
        alert = secure and not path.startswith("/noalert/")
        if path.startswith("/noalert/"):
            path = path[len("/noalert"):]
        if path == "/upload":
            UPLOAD_HEADERS.clear()
            UPLOAD_HEADERS.update(headers)
        connection.sendall(route(method, path, body, secure))
        if alert:
            connection = connection.unwrap()
    except (OSError, ssl.SSLError, ValueError):
        pass
    finally:
        try:
            connection.close()
        except OSError:
            pass


def listen(secure, context):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(32)
    PORTS["https" if secure else "http"] = server.getsockname()[1]

    def loop():
        while True:
            connection, _ = server.accept()
            connection.settimeout(20)
            if secure:
                try:
                    connection = context.wrap_socket(connection, server_side=True)
                except (OSError, ssl.SSLError):
                    connection.close()
                    continue
            threading.Thread(target=serve, args=(connection, secure), daemon=True).start()

    threading.Thread(target=loop, daemon=True).start()


context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT)
listen(False, None)
listen(True, context)
print("PORTS %d %d" % (PORTS["http"], PORTS["https"]), flush=True)
threading.Event().wait()
