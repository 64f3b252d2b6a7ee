#pragma once

// An SMTP server for the tests (aiosmtpd) on 127.0.0.1 on a free port. It stores every message it accepts;
// Mensagens() reads them back the way a mail reader does (Python's email package), attachments decoded.
// The server stops and its folder goes when the object ends.

#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorPython.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class TTlsServidorSmtp {
    Nenhum,   // plain text only
    StartTls, // STARTTLS offered and required before anything else; a login only after it
    Implicito // TLS from the first byte, as on port 465
};

struct TOpcoesServidorSmtp {
    // With a user, the server asks for a login (LOGIN or PLAIN).
    std::string Usuario;
    std::string Senha;
    // Above 0: the message with this number (counting from 1) is refused with 554.
    int RecusarMensagem = 0;
    // This recipient is refused with "550 5.1.1 <address>: Caixa postal inexistente".
    std::string RecusarDestinatario;
    TTlsServidorSmtp Tls = TTlsServidorSmtp::Nenhum;
    // The server's certificate and key (PEM) when it speaks TLS.
    std::string Certificado, Chave;
    std::string Endereco = "127.0.0.1";
    int Porta = 0; // 0: a free port
};

struct TAnexoRecebido {
    std::string Nome;        // the file name, decoded
    std::string Tipo;        // the content type
    std::string Codificacao; // Content-Transfer-Encoding
    std::string Disposicao;  // "attachment" or "inline"
    // Content-Type and Content-Disposition as the client wrote them, unfolded.
    std::string TipoBruto, DisposicaoBruta;
    std::string Dados; // the decoded bytes
};

struct TMensagemRecebida {
    std::string EnvelopeDe;
    std::vector<std::string> EnvelopePara;
    std::string Conexao; // the client's address and port: one per connection
    bool Tls = false;    // the message came over an encrypted connection
    // Headers, decoded.
    std::string De, Para, Copia, ResponderPara, Assunto, Id, VersaoMime;
    bool DataValida = false;
    std::string Tipo; // of the whole message
    std::optional<std::string> Corpo;
    std::string CorpoTipo, CorpoCharset, CorpoCodificacao;
    std::vector<TAnexoRecebido> Anexos;
    // What the reader found wrong in the message (malformed headers, bad encodings, ...).
    std::vector<std::string> Defeitos;
};

class TServidorSmtp {
public:
    explicit TServidorSmtp(TOpcoesServidorSmtp _AOpcoes = {});

    // The test program's server without login, started on first use.
    static TServidorSmtp& Compartilhado();

    int Porta() const { return FServidor->Porta(); }
    // "<address>:<port>", as the job's host setting names it.
    std::string Host() const;
    // One line per login attempt: "tls=sim|nao usuario=<name>".
    std::vector<std::string> Logins() const;
    // The stored messages in the order they arrived.
    std::vector<TMensagemRecebida> Mensagens() const;
    void ApagarMensagens() const;
    std::string Log() const { return FServidor->Log(); }

private:
    TOpcoesServidorSmtp FOpcoes;
    TPastaTemporaria FPasta;
    std::unique_ptr<TServidorPythonTeste> FServidor;
};
