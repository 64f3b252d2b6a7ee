#!/usr/bin/python3
# The tests' HTTPS server: stands for the cloud registration service (or for a web service that fails for a
# while), on 127.0.0.1 with a certificate of the tests' CA.
# usage: servidor_https.py CONFIG
# CONFIG is a JSON file {porta, certificado, chave, registro, falhas, status_falha, caminho_falhas, resposta,
# redirecionar, status_redirecionamento, nunca_responder, travar_handshake}; it is deleted once read. Every request
# is appended to the file `registro` as one JSON line {metodo, caminho, consulta (the raw query), parametros
# (decoded: name -> list of values), cabecalhos, corpo}.
# The first `falhas` requests (-1: all) are answered with `status_falha` and the text "falha <n>"; the others with
# 200 and `resposta`. With `caminho_falhas`, only requests to that path count and fail. With `redirecionar` (a path,
# or a whole URL of another server), a request to another path is sent there first, with `status_redirecionamento`
# (307 by default) and the same query.
# With `nunca_responder`, every request is recorded and never answered; with `travar_handshake`, connections are
# accepted and TLS never starts: the server reads nothing and answers nothing.
import json, os, socket, ssl, sys, threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

with open(sys.argv[1]) as f:
    config = json.load(f)
os.remove(sys.argv[1])

trava = threading.Lock()
contagem = {"respondidas": 0}


class Tratador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _registrar(self, corpo):
        partes = urlsplit(self.path)
        registro = {
            "metodo": self.command,
            "caminho": partes.path,
            "consulta": partes.query,
            "parametros": parse_qs(partes.query, keep_blank_values=True),
            "cabecalhos": {nome: valor for nome, valor in self.headers.items()},
            "corpo": corpo.decode("utf-8", "replace"),
        }
        with trava, open(config["registro"], "a", encoding="utf-8") as saida:
            saida.write(json.dumps(registro, ensure_ascii=False) + "\n")

    def _responder(self, status, texto, extras=()):
        dados = texto.encode("utf-8")
        self.send_response(status)
        for nome, valor in extras:
            self.send_header(nome, valor)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    def _tratar(self):
        tamanho = int(self.headers.get("Content-Length", "0") or "0")
        corpo = self.rfile.read(tamanho) if tamanho > 0 else b""
        self._registrar(corpo)
        if config.get("nunca_responder"):
            threading.Event().wait()
        destino = config.get("redirecionar")
        if destino and urlsplit(self.path).path != urlsplit(destino).path:
            self._responder(config.get("status_redirecionamento", 307), "",
                            [("Location", destino + "?" + urlsplit(self.path).query)])
            return
        caminho_falhas = config.get("caminho_falhas")
        if caminho_falhas and urlsplit(self.path).path != caminho_falhas:
            self._responder(200, config.get("resposta", ""))
            return
        with trava:
            contagem["respondidas"] += 1
            numero = contagem["respondidas"]
        falhas = config.get("falhas", 0)
        if falhas < 0 or numero <= falhas:
            self._responder(config.get("status_falha", 500), "falha %d" % numero)
        else:
            self._responder(200, config.get("resposta", ""))

    do_POST = _tratar
    do_GET = _tratar

    def log_message(self, formato, *argumentos):
        sys.stderr.write("%s\n" % (formato % argumentos))


if config.get("travar_handshake"):
    escuta = socket.create_server(("127.0.0.1", config["porta"]))
    abertas = []
    while True:
        abertas.append(escuta.accept()[0])

contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexto.load_cert_chain(config["certificado"], config["chave"])
servidor = ThreadingHTTPServer(("127.0.0.1", config["porta"]), Tratador)
servidor.daemon_threads = True
servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
servidor.serve_forever()
