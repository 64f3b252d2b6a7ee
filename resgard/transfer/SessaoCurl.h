#pragma once

// One libcurl handle for the transfer stages: owned, set up with what every transfer of ours needs (no proxy
// from the environment, IPv4, no signals, no output of its own) and turning a failed transfer into an EErro
// whose message is the server's reply that refused it (with the address, for a refused sender or
// recipient), or libcurl's text when no reply did. Credentials go through CURLOPT_USERNAME and
// CURLOPT_PASSWORD only, never into a URL, so no message can carry them.

#include "resgard/transfer/EnderecoServidor.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

class TSessaoCurl {
public:
    // _AProtocolo: the only scheme this handle may speak ("ftp", "smtp").
    explicit TSessaoCurl(const std::string& _AProtocolo);
    TSessaoCurl(const TSessaoCurl&) = delete;
    TSessaoCurl& operator=(const TSessaoCurl&) = delete;

    CURL* Handle() const { return FHandle.get(); }

    // The address of the next transfer: scheme, host, port and a path already escaped segment by segment.
    // Raises EErro for a host or port that no address can hold.
    void DefinirEndereco(const TEnderecoServidor& _AEndereco, const std::string& _ACaminho);
    void DefinirCredenciais(const std::string& _AUsuario, const std::string& _ASenha);
    // TLS with the certificate checks of every secure connection of ours; _AModo says when (CURLUSESSL_TRY:
    // whenever the server offers it; CURLUSESSL_ALL: always, or no transfer).
    void UsarTls(curl_usessl _AModo);

    // Runs the transfer; raises EErro when it fails, or the error that a callback of ours kept.
    void Executar();

    // A callback may not let an exception through libcurl: it keeps it here and returns the abort code; Executar
    // raises it again.
    void GuardarErro(std::exception_ptr _AErro) { FErroCallback = std::move(_AErro); }

    // One path segment escaped for a URL.
    std::string Escapar(const std::string& _ATexto) const;

    // Whether in the last transfer the server answered the command with this verb ("STOR", ...) with a
    // preliminary reply: it began what the command asks (for a store, the file on the server).
    bool ComandoIniciado(const std::string& _AVerbo) const;

private:
    static int Observar(CURL*, curl_infotype _ATipo, char* _ADados, size_t _ATamanho, void* _ASessao);
    void ObservarComando(std::string _ALinha);
    void ObservarResposta(std::string _ALinha);
    std::string Mensagem(CURLcode _ACodigo) const;

    std::string FProtocolo;
    char FErro[CURL_ERROR_SIZE] = {};
    // What the server said last before we said goodbye: the reply (lines of a multi-line reply joined), and
    // the address of the MAIL or RCPT command it answered.
    std::string FUltimaResposta;
    std::string FEnderecoDaResposta;
    // The reply being read; the verb of the last command sent, when it is one we note, and its address for
    // MAIL and RCPT.
    std::string FRespostaParcial;
    std::string FVerboComando;
    std::string FEnderecoComando;
    std::vector<std::string> FVerbosIniciados;
    bool FDespedida = false;
    std::exception_ptr FErroCallback;
    // Last, so that it goes first: closing the connection may still write to the fields above.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> FHandle{nullptr, curl_easy_cleanup};
};

// Checks a libcurl setting; raises EErro when libcurl refuses it.
void ConferirCurl(CURLcode _ACodigo);
