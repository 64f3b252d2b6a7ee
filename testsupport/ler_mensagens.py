#!/usr/bin/python3
# Reads the messages that servidor_smtp.py stored, the way a mail reader does (Python's email package), and
# prints them as JSON. Each attachment is written decoded to SAIDA, and its path is printed.
# usage: ler_mensagens.py PASTA SAIDA
import email, email.policy, email.utils, json, os, re, sys

pasta, saida = sys.argv[1], sys.argv[2]
os.makedirs(saida, exist_ok=True)


def defeitos(mensagem):
    return [type(d).__name__ for parte in mensagem.walk() for d in parte.defects]


def bruto(parte, nome):
    """A header as the client wrote it, unfolded."""
    for chave, valor in parte.raw_items():
        if chave.lower() == nome.lower():
            return re.sub(r"\r?\n(?=[ \t])", "", valor)
    return ""


def ler(numero, caminho):
    with open(caminho, "rb") as f:
        m = email.message_from_binary_file(f, policy=email.policy.default)
    data = m["Date"]
    corpo = m.get_body(preferencelist=("plain",))
    anexos = []
    for k, anexo in enumerate(m.iter_attachments()):
        arquivo = os.path.join(saida, "%s-%d.bin" % (numero, k))
        with open(arquivo, "wb") as f:
            f.write(anexo.get_payload(decode=True))
        anexos.append({
            "nome": anexo.get_filename(),
            "tipo": anexo.get_content_type(),
            "codificacao": anexo.get("Content-Transfer-Encoding", ""),
            "disposicao": anexo.get_content_disposition(),
            "tipo_bruto": bruto(anexo, "Content-Type"),
            "disposicao_bruta": bruto(anexo, "Content-Disposition"),
            "arquivo": arquivo,
        })
    return {
        "envelope_de": m["X-Envelope-From"],
        "envelope_para": [e.strip() for e in m["X-Envelope-To"].split(",")],
        "conexao": m["X-Peer"],
        "tls": m["X-TLS"] == "sim",
        "de": m["From"],
        "para": m["To"],
        "copia": m.get("Cc", ""),
        "responder": m.get("Reply-To", ""),
        "assunto": m["Subject"],
        "data_valida": data is not None and data.datetime is not None,
        "id": m["Message-ID"] or "",
        "versao_mime": m["MIME-Version"] or "",
        "tipo": m.get_content_type(),
        "corpo": corpo.get_content() if corpo is not None else None,
        "corpo_tipo": corpo.get_content_type() if corpo is not None else "",
        "corpo_charset": corpo.get_content_charset() if corpo is not None else "",
        "corpo_codificacao": corpo.get("Content-Transfer-Encoding", "") if corpo is not None else "",
        "anexos": anexos,
        "defeitos": defeitos(m),
    }


nomes = sorted(n for n in os.listdir(pasta) if n.endswith(".eml"))
json.dump([ler(os.path.splitext(n)[0], os.path.join(pasta, n)) for n in nomes], sys.stdout, ensure_ascii=False)
