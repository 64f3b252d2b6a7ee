/*
 * Checks the settings file's values before anything is done with them. Each check raises EErro
 * through ConferirInformado or Recusar; the message names the key and quotes the value, cut to 80
 * characters. The helpers are byte-wise ASCII grammars for a host name, a port, the registration
 * domain with its port, and the local Syncthing address. ConferirConfiguracoes runs the checks in
 * a fixed order, so only the first bad key is reported. The CA file is judged by applying the same
 * curl TLS set-up that the cloud request uses.
 */
#include "pontelar/core/ConferirConfiguracoes.h"

#include "common/EErro.h"
#include "common/TlsCurl.h"
#include "platform/CaminhosUtf8.h"
#include "platform/Utf8.h"
#include "pontelar/core/IdDispositivo.h"

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <string_view>

namespace {

// A value quoted in a message; a long one (a binary file's line) is cut.
constexpr size_t cCaracteresCitados = 80;

// Counts UTF-8 characters, not bytes: ProximoCaractereUtf8 advances posicao by one character per
// step. If bytes remain after 80 characters, the cut falls on a character boundary and "..." marks
// it. A value of exactly 80 characters ends the loop with posicao at its size, so it is quoted
// whole.
std::string Citar(const std::string& _AValor) {
    size_t posicao = 0;
    for (size_t caracteres = 0; posicao < _AValor.size(); ++caracteres) {
        if (caracteres == cCaracteresCitados)
            return "\"" + _AValor.substr(0, posicao) + "...\"";
        plataforma::ProximoCaractereUtf8(_AValor, posicao);
    }
    return "\"" + _AValor + "\"";
}

// Marked [[noreturn]] so that callers such as the switch in ConferirIdServer need no code after
// it.
[[noreturn]] void Recusar(const char* _AChave, const std::string& _AValor, const std::string& _AComo) {
    throw EErro(std::string(_AChave) + " inválido no arquivo ini: " + Citar(_AValor) + " (" + _AComo + ").");
}

void ConferirInformado(const char* _AChave, const std::string& _AValor) {
    if (_AValor.empty())
        throw EErro(std::string(_AChave) + " não informado no arquivo ini.");
}

bool LetraOuAlgarismo(char _ACaractere) {
    return (_ACaractere >= 'A' && _ACaractere <= 'Z') || (_ACaractere >= 'a' && _ACaractere <= 'z') ||
           (_ACaractere >= '0' && _ACaractere <= '9');
}

// Labels of letters, digits and "-", none of them empty, joined by ".".
bool NomeDeServidor(std::string_view _ANome) {
    // rotulo is the length of the current label. In "a..b" the second "." finds it at 0, in ".a"
    // the first "." does, and "a." fails the final check.
    if (_ANome.empty())
        return false;
    size_t rotulo = 0;
    for (const char c : _ANome) {
        if (c == '.') {
            if (rotulo == 0)
                return false;
            rotulo = 0;
        } else if (LetraOuAlgarismo(c) || c == '-') {
            ++rotulo;
        } else {
            return false;
        }
    }
    return rotulo != 0;
}

bool Porta(std::string_view _APorta) {
    // At most five digits with no leading zero, so "0" and "08443" are refused. Five digits cannot
    // overflow long; "65536" reaches 65536 and fails the final bound.
    if (_APorta.empty() || _APorta.size() > 5 || _APorta.front() == '0')
        return false;
    long numero = 0;
    for (const char c : _APorta) {
        if (c < '0' || c > '9')
            return false;
        numero = numero * 10 + (c - '0');
    }
    return numero <= 65535;
}

// ".example.com" or ".example.com:8443": the text that follows ServidorCloud in the host.
bool DominioComPorta(std::string_view _ADominio) {
    if (_ADominio.empty() || _ADominio.front() != '.')
        return false;
    const size_t doisPontos = _ADominio.find(':');
    // The name runs from index 1 to just before ":". For ".exemplo.com.br:8443", doisPontos is 15,
    // so substr(1, 14) gives "exemplo.com.br" and "8443" is checked as the port. For ".:80" the
    // name is empty and is refused.
    return NomeDeServidor(_ADominio.substr(1, doisPontos == std::string_view::npos ? doisPontos : doisPontos - 1)) &&
           (doisPontos == std::string_view::npos || Porta(_ADominio.substr(doisPontos + 1)));
}

// "https://" and a host (a name, an IPv4 address or a bracketed IPv6 one) with an optional port; nothing more,
// since the REST paths are added to it.
bool EnderecoLocal(std::string_view _AEndereco) {
    constexpr std::string_view cEsquema = "https://";
    if (_AEndereco.substr(0, cEsquema.size()) != cEsquema || _AEndereco.size() == cEsquema.size())
        return false;
    for (const char c : _AEndereco.substr(cEsquema.size()))
        if (!LetraOuAlgarismo(c) && std::string_view(".-:[]").find(c) == std::string_view::npos)
            return false;
    return true;
}

void ConferirCaminhoAbsoluto(const char* _AChave, const std::string& _ACaminho) {
    if (!plataforma::CaminhoAbsoluto(_ACaminho))
        Recusar(_AChave, _ACaminho, "use um caminho absoluto");
}

// The CA file is read by the same set-up that the cloud request makes, so that a file it would refuse is refused
// now, before anything is installed.
void ConferirArquivoCA(const std::string& _AArquivoCA) {
    // An empty ArquivoCA means no CA file is set, and it passes.
    if (_AArquivoCA.empty())
        return;
    // The unique_ptr frees the handle even when ConfigurarTlsCurl throws. The handle is never used
    // for a transfer; only the outcome of the set-up matters.
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle)
        throw EErro("Não foi possível iniciar a biblioteca de transferência.");
    ConfigurarTlsCurl(handle.get(), _AArquivoCA);
}

} // namespace

void ConferirCodigoCliente(const std::string& _ACodigo) {
    // An empty code gets the "não informado" message before the character check; "12/3" is refused
    // at the "/".
    ConferirInformado("CodigoCliente", _ACodigo);
    for (const char c : _ACodigo)
        if (!LetraOuAlgarismo(c) && c != '-')
            Recusar("CodigoCliente", _ACodigo, "use apenas letras, algarismos e \"-\"");
}

void ConferirIdServer(const std::string& _AId) {
    ConferirInformado("IDServer", _AId);
    // The switch handles each of the three TFormaIdDispositivo values, and both failing cases end
    // in Recusar.
    switch (ExaminarIdDispositivo(_AId)) {
    case TFormaIdDispositivo::Valido:
        return;
    case TFormaIdDispositivo::FormaErrada:
        Recusar("IDServer", _AId,
                "um ID de dispositivo do Syncthing tem oito grupos de sete letras de A a Z e algarismos de 2 a 7, "
                "separados por \"-\"");
    case TFormaIdDispositivo::VerificadorErrado:
        Recusar("IDServer", _AId, "os caracteres de verificação não conferem: confira se o ID foi copiado inteiro");
    }
}

void ConferirServidorCloud(const std::string& _AServidor) {
    ConferirInformado("ServidorCloud", _AServidor);
    if (!NomeDeServidor(_AServidor))
        Recusar("ServidorCloud", _AServidor, "use apenas letras, algarismos, \"-\" e \".\"");
}

void ConferirConfiguracoes(const TSyncthingVars& _AVars, const TConfiguracaoSyncthing& _AConfig) {
    // ServidorDados, NomeCliente, NomeUsuario and ChaveServer are not checked here.
    // PastaCompartilhada is checked after LerArquivoIni has added its trailing separator.
    ConferirCodigoCliente(_AVars.CodigoCliente);
    ConferirIdServer(_AVars.IDServer);
    ConferirServidorCloud(_AVars.ServidorCloud);
    ConferirCaminhoAbsoluto("ArquivoConfigSyncthing", _AConfig.ArquivoConfigSyncthing);
    if (!EnderecoLocal(_AConfig.EnderecoSyncthing))
        Recusar("EnderecoSyncthing", _AConfig.EnderecoSyncthing,
                "use https:// e o endereço, como https://127.0.0.1:8384");
    // An empty DominioRegistro is refused, since DominioComPorta requires a leading ".".
    if (!DominioComPorta(_AConfig.DominioRegistro))
        Recusar("DominioRegistro", _AConfig.DominioRegistro,
                "use um domínio que comece com \".\", com a porta opcional, como .exemplo.com.br:8443");
    ConferirArquivoCA(_AConfig.ArquivoCA);
    ConferirCaminhoAbsoluto("PastaCompartilhada", _AConfig.PastaCompartilhada);
}
