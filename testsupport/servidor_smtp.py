#!/usr/bin/python3
# The tests' SMTP server: stores each message as PASTA/00001.eml, with the envelope, the client's address and
# port (X-Peer: one port per connection) and whether the connection was encrypted (X-TLS) in front of what
# the client sent. Each login attempt adds a line "tls=sim|nao usuario=NAME" to PASTA/../logins.txt.
# usage: servidor_smtp.py CONFIG
# CONFIG is a JSON file {endereco, porta, pasta, usuario, senha, recusar, recusar_destinatario, tls,
# certificado, chave}; it is deleted once read. With a user, the server asks for AUTH (LOGIN or PLAIN).
# recusar = n > 0: the n-th message is refused with 554. recusar_destinatario: that recipient is refused with
# 550 5.1.1. tls = "starttls": STARTTLS offered and required before anything else, AUTH only after it;
# "implicito": TLS from the first byte (as on port 465).
import itertools, json, os, signal, ssl, sys, time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

with open(sys.argv[1]) as f:
    config = json.load(f)
os.remove(sys.argv[1])

pasta = config["pasta"]
os.makedirs(pasta, exist_ok=True)
logins = os.path.join(os.path.dirname(pasta.rstrip("/")), "logins.txt")
sequencia = itertools.count(1)
recebidas = itertools.count(1)
credenciais = None
if config.get("usuario"):
    credenciais = (config["usuario"].encode(), config["senha"].encode())
tls = config.get("tls", "")


def cifrada(server):
    return server.transport is not None and server.transport.get_extra_info("ssl_object") is not None


class Caixa:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address == config.get("recusar_destinatario"):
            return "550 5.1.1 <%s>: Caixa postal inexistente" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if next(recebidas) == config.get("recusar", 0):
            return "554 Mensagem recusada pelo servidor de teste"
        nome = os.path.join(pasta, "%05d.eml" % next(sequencia))
        with open(nome + ".tmp", "wb") as f:
            f.write(("X-Envelope-From: %s\r\nX-Envelope-To: %s\r\nX-Peer: %s:%d\r\nX-TLS: %s\r\n" % (
                envelope.mail_from, ", ".join(envelope.rcpt_tos), session.peer[0], session.peer[1],
                "sim" if cifrada(server) else "nao")).encode())
            f.write(envelope.original_content)
        os.rename(nome + ".tmp", nome)  # tests only ever see complete files
        return "250 OK"


def conferir(server, session, envelope, mechanism, data):
    usuario = data.login.decode(errors="replace") if isinstance(data, LoginPassword) else "?"
    with open(logins, "a") as f:
        f.write("tls=%s usuario=%s\n" % ("sim" if cifrada(server) else "nao", usuario))
    certo = isinstance(data, LoginPassword) and (data.login, data.password) == credenciais
    # handled=False: the server answers a failure itself instead of leaving the client waiting.
    return AuthResult(success=certo, handled=False)


opcoes = {}
if credenciais:
    opcoes.update(authenticator=conferir, auth_required=True, auth_require_tls=tls == "starttls")
contexto = None
if tls:
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(config["certificado"], config["chave"])
if tls == "starttls":
    opcoes.update(tls_context=contexto, require_starttls=True)
controlador = Controller(Caixa(), hostname=config.get("endereco", "127.0.0.1"), port=config["porta"],
                         data_size_limit=0, ssl_context=contexto if tls == "implicito" else None, **opcoes)
controlador.start()
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
try:
    while True:
        time.sleep(3600)
finally:
    controlador.stop()
