#!/usr/bin/python3
# The tests' FTP server: one user with full rights on one folder, on 127.0.0.1.
# usage: servidor_ftp.py CONFIG
# CONFIG is a JSON file {porta, raiz, usuario, senha, permissoes, derrubar_apos, negar_apos_queda,
# atraso_confirmacao}; it is deleted once read, so that the password lives in no file and in no process listing.
# permissoes: the user's rights (pyftpdlib's letters). derrubar_apos > 0: the first upload loses its data
# connection (a reset) after that many bytes; with negar_apos_queda the server then refuses every login.
# atraso_confirmacao: seconds the server waits before it confirms a finished transfer ("226").
import json, logging, os, socket, struct, sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

with open(sys.argv[1]) as f:
    config = json.load(f)
os.remove(sys.argv[1])

logging.basicConfig(level=logging.INFO, stream=sys.stderr, format="%(message)s")
autorizador = DummyAuthorizer()
autorizador.add_user(config["usuario"], config["senha"], config["raiz"], perm=config.get("permissoes", "elradfmwMT"))
derrubadas = {"restantes": 1 if config.get("derrubar_apos", 0) > 0 else 0}


class DadosDerrubaveis(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if (derrubadas["restantes"] > 0 and self.receive and not self._closed
                and self.tot_bytes_received >= config["derrubar_apos"]):
            derrubadas["restantes"] -= 1
            # SO_LINGER 0: close() sends a reset, as a broken line would.
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self._resp = ("426 Conexao de dados derrubada.", logging.info)
            self.close()
            if config.get("negar_apos_queda"):
                autorizador.user_table[config["usuario"]]["pwd"] = os.urandom(16).hex()

    handle_read_event = handle_read  # the base class binds its own handle_read under this name


class Sessao(FTPHandler):
    authorizer = autorizador
    auth_failed_timeout = 0  # no pause after a wrong password
    passive_ports = None  # the system picks a free port for each passive connection
    dtp_handler = DadosDerrubaveis
    log_cmds_list = FTPHandler.log_cmds_list + ["PORT", "EPRT", "PASV", "EPSV", "TYPE"]

    def respond(self, resp, logfun=logging.debug):
        atraso = config.get("atraso_confirmacao", 0)
        if atraso > 0 and resp.startswith("226"):
            self.ioloop.call_later(atraso, super().respond, resp, logfun)
        else:
            super().respond(resp, logfun)


servidor = FTPServer(("127.0.0.1", config["porta"]), Sessao)
servidor.serve_forever(handle_exit=True)
