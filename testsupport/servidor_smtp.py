#!/usr/bin/python3
# The tests' SMTP server on 127.0.0.1: stores each message as PASTA/00001.eml, with the envelope and the
# client's address and port (X-Peer: one port per connection) in front of what the client sent.
# usage: servidor_smtp.py CONFIG
# CONFIG is a JSON file {porta, pasta, usuario, senha, recusar}; it is deleted once read. With a user,
# the server asks for AUTH (LOGIN or PLAIN, no TLS). recusar = n > 0: the n-th message is refused with 554.
import itertools, json, os, signal, sys, time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

with open(sys.argv[1]) as f:
    config = json.load(f)
os.remove(sys.argv[1])

pasta = config["pasta"]
os.makedirs(pasta, exist_ok=True)
sequencia = itertools.count(1)
recebidas = itertools.count(1)
credenciais = None
if config.get("usuario"):
    credenciais = (config["usuario"].encode(), config["senha"].encode())


class Caixa:
    async def handle_DATA(self, server, session, envelope):
        if next(recebidas) == config.get("recusar", 0):
            return "554 Mensagem recusada pelo servidor de teste"
        nome = os.path.join(pasta, "%05d.eml" % next(sequencia))
        with open(nome + ".tmp", "wb") as f:
            f.write(("X-Envelope-From: %s\r\nX-Envelope-To: %s\r\nX-Peer: %s:%d\r\n" % (
                envelope.mail_from, ", ".join(envelope.rcpt_tos), session.peer[0], session.peer[1])).encode())
            f.write(envelope.original_content)
        os.rename(nome + ".tmp", nome)  # tests only ever see complete files
        return "250 OK"


def conferir(server, session, envelope, mechanism, data):
    certo = isinstance(data, LoginPassword) and (data.login, data.password) == credenciais
    # handled=False: the server answers a failure itself instead of leaving the client waiting.
    return AuthResult(success=certo, handled=False)


opcoes = dict(authenticator=conferir, auth_required=True, auth_require_tls=False) if credenciais else {}
controlador = Controller(Caixa(), hostname="127.0.0.1", port=config["porta"], data_size_limit=0, **opcoes)
controlador.start()
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
try:
    while True:
        time.sleep(3600)
finally:
    controlador.stop()
