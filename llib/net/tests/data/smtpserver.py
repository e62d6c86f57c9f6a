#!/usr/bin/python3
"""A mail server for the SMTP tests and benchmarks, on 127.0.0.1 only: aiosmtpd with STARTTLS
(the given certificate and key) and AUTH LOGIN for one account. Each message is saved as
N.eml in the folder, with N.txt holding the sender, the recipients, whether the session was
secured and the login. The first output line is "PORT <n>"; it runs until it is ended."""
import argparse
import logging
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

# The library warns about its own use of a field it has deprecated.
logging.getLogger("mail.log").setLevel(logging.ERROR)


class Saver:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            n = self.count
        login = session.auth_data.decode() if isinstance(session.auth_data, bytes) else ""
        with open(f"{self.folder}/{n}.eml", "wb") as f:
            f.write(envelope.original_content)
        with open(f"{self.folder}/{n}.txt", "w") as f:
            f.write(f"from {envelope.mail_from}\nto {','.join(envelope.rcpt_tos)}\n"
                    f"tls {1 if session.ssl else 0}\nlogin {login}\n")
        return "250 2.0.0 saved"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert", required=True, help="PEM with certificate and key")
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    args = parser.parse_args()

    def authenticate(server, session, envelope, mechanism, data):
        ok = (mechanism == "LOGIN" and isinstance(data, LoginPassword) and
              data.login == args.user.encode() and data.password == args.password.encode())
        return AuthResult(success=ok, auth_data=data.login if ok else None)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert)
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    controller = Controller(Saver(args.folder), hostname="127.0.0.1", port=port, server_hostname="localhost",
                            tls_context=context, authenticator=authenticate, auth_require_tls=False,
                            data_size_limit=64 << 20)
    controller.start()
    print(f"PORT {port}", flush=True)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    done.wait()
    controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
