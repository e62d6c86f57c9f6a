#!/usr/bin/env python3
"""The e-mail tests' mail sink and reader.

serve --folder F   listens on 127.0.0.1 (plain SMTP, no login), saves message n as F/n.eml,
                   prints "PORT p" and runs until its standard input closes or it is ended.
read FILE          prints the message parsed by Python's email package: the recipient, the
                   subject, the text part and, for each attachment, "attachment NAME SIZE", then
                   writes each attachment's bytes to FILE.NAME.
"""
import argparse
import asyncio
import email
import email.policy
import os
import sys

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        os.rename(path + ".part", path)
        return "250 OK"


def serve(folder):
    loop = asyncio.new_event_loop()
    sink = Sink(folder)
    server = loop.run_until_complete(loop.create_server(lambda: SMTP(sink), "127.0.0.1", 0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    loop.add_reader(sys.stdin.fileno(), loop.stop)
    loop.run_forever()


def read(path):
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    print("to", message["To"])
    print("subject", message["Subject"])
    body = message.get_body(preferencelist=("plain",))
    text = body.get_content() if body is not None else ""
    print("text", text.replace("\r\n", "\n").rstrip("\n").replace("\n", "\\n"))
    for part in message.iter_attachments():
        name = part.get_filename()
        data = part.get_payload(decode=True)
        print("attachment", name, len(data))
        with open(path + "." + os.path.basename(name), "wb") as f:
            f.write(data)


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="mode", required=True)
    s = sub.add_parser("serve")
    s.add_argument("--folder", required=True)
    r = sub.add_parser("read")
    r.add_argument("file")
    args = parser.parse_args()
    if args.mode == "serve":
        serve(args.folder)
    else:
        read(args.file)


if __name__ == "__main__":
    main()
