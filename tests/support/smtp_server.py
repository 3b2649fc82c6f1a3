#!/usr/bin/python3
"""A local mail server for the mail tests (Debian's python3-aiosmtpd).

Listens on 127.0.0.1, by default with STARTTLS required and AUTH LOGIN/PLAIN required with the given
user and password. Each message received is saved in the folder as N.eml (the raw bytes) and
N.json (the envelope: sender and recipients), the .json written last. Prints "ready PORT" once it
listens (--port 0 takes a free port) and runs until it is killed.
"""
import argparse
import asyncio
import json
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class SavingHandler:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = {address.lower() for address in refused}
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return '550 5.1.1 No such user here'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + '.eml', 'wb') as f:
            f.write(envelope.original_content)
        with open(base + '.json.part', 'w', encoding='utf-8') as f:
            json.dump({'mail_from': envelope.mail_from, 'rcpt_tos': envelope.rcpt_tos}, f)
        os.replace(base + '.json.part', base + '.json')
        return '250 Message accepted'


def make_authenticator(user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (mechanism in ('LOGIN', 'PLAIN') and isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode() and auth_data.password == password.encode())
        return AuthResult(success=ok, handled=False)
    return authenticate


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--port', type=int, required=True)
    parser.add_argument('--folder', required=True)
    parser.add_argument('--cert')
    parser.add_argument('--key')
    parser.add_argument('--user', default='')
    parser.add_argument('--password', default='')
    parser.add_argument('--implicit-tls', action='store_true', help='TLS from the first byte (smtps)')
    parser.add_argument('--no-tls', action='store_true', help='plain SMTP, STARTTLS not offered')
    parser.add_argument('--no-auth', action='store_true', help='accept mail without logging in')
    parser.add_argument('--refuse', action='append', default=[], help='a recipient to refuse')
    args = parser.parse_args()
    # aiosmtpd's warnings about the variants the tests ask for on purpose would only clutter the log.
    warnings.simplefilter('ignore')
    logging.getLogger('mail.log').setLevel(logging.ERROR)

    context = None
    if not args.no_tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    handler = SavingHandler(args.folder, args.refuse)
    auth = {} if args.no_auth else {
        'authenticator': make_authenticator(args.user, args.password),
        'auth_required': True,
        # Over implicit TLS the connection is encrypted before SMTP starts.
        'auth_require_tls': not args.implicit_tls,
    }
    starttls = {} if args.no_tls or args.implicit_tls else {'tls_context': context, 'require_starttls': True}

    def factory():
        return SMTP(handler, hostname='kadomel-test', **starttls, **auth)

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(factory, '127.0.0.1', args.port,
                                          ssl=context if args.implicit_tls else None)
        port = server.sockets[0].getsockname()[1]
        print(f'ready {port}', flush=True)
        await server.serve_forever()

    try:
        asyncio.run(serve())
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
