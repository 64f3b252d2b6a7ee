#include "resgard/firebird/AlinharVersoes.h"

#include "common/EErro.h"
#include "common/ExecutarCapturando.h"
#include "common/ListarArquivos.h"
#include "common/Texto.h"
#include "common/TnFileStreamNotUnicodeMini.h"
#include "common/U_Funcoes.h"
#include "common/nUtilMini.h"
#include "platform/ArquivoTemporario.h"
#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "resgard/firebird/GbakLinhas.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

struct TMsgVersao {
    char16_t Unidade;
    const char* Versao;
};
constexpr TMsgVersao cVersoesMsg[] = {{0x00AC, "1.5"},   {0x00D0, "2.0"},   {0x0153, "2.1.0"},
                                      {0x00D4, "2.1.2"}, {0x00C8, "2.1.3"}, {0x00F4, "2.5.0"},
                                      {0x003C, "2.5.1"}, {0x0004, "2.5.2"}, {0x00B0, "2.5.5"}};

// "gbak:gbak version LI-V3.0.11.33637 Firebird 3.0" gives 3.0.11.33637.
std::string VersaoDaSaida(const std::string& saida) {
    static const std::regex cVersao(R"(version [A-Z]{2}-[A-Z]?(\d+)\.(\d+)\.(\d+)\.(\d+))");
    std::smatch m;
    if (!std::regex_search(saida, m, cVersao))
        return {};
    return m[1].str() + "." + m[2].str() + "." + m[3].str() + "." + m[4].str();
}

std::string VersaoFerramenta(const std::string& arquivo) {
    if (!plataforma::Executavel(arquivo))
        return {};
    std::string saida;
    ExecutarCapturando(CitarArgumento(arquivo) + " -z", "",
                       [&saida](const std::string& linha, bool&) { AcrescentarTexto(saida, linha); });
    return VersaoDaSaida(saida);
}

std::string ComSufixo(const std::string& arquivo, const std::string& sufixo) {
    return TrocarExtensao(arquivo, sufixo + ExtensaoDoCaminho(arquivo));
}

std::string MensagemFalhaCopia(const std::string& origem, const std::string& destino) {
    return "RenomearArqVerAproximada: " + UltimoErroWindows() + "\r\n\r\nImpossível copiar o arquivo " + origem +
           " para " + destino +
           ".\r\nSolicite ao administrador copiar manualmente o arquivo ou liberar permissão total na pasta para o "
           "sistema funcionar corretamente.";
}

// Puts a copy of _AOrigem at _ADestino without ever opening _ADestino for writing: the copy goes into a new
// file beside it, which is then renamed over it. A symbolic link at _ADestino is itself replaced, so the
// file it points to (maybe outside the program folder) stays as it was; a program that is running from
// _ADestino goes on with the file it has. False with the last error set when it could not be done.
bool SubstituirArquivo(const std::string& _AOrigem, const std::string& _ADestino) {
    plataforma::TArquivoTemporario temporario;
    if (const int erro = temporario.Criar(PastaDoCaminho(_ADestino) + "." + NomeDoCaminho(_ADestino) + ".novo-")) {
        plataforma::DefinirUltimoErro(erro);
        return false;
    }
    temporario.Arquivo().Fechar();
    if (!CopiarArquivo(_AOrigem, temporario.Caminho(), false))
        return false;
    if (const int erro = plataforma::RenomearSubstituindo(temporario.Caminho(), _ADestino)) {
        plataforma::DefinirUltimoErro(erro);
        return false;
    }
    temporario.Manter();
    return true;
}

void AlinharFerramenta(const std::string& pastaPrograma, const std::string& nome, const std::string& versaoCliente) {
    const std::string ferramenta = pastaPrograma + nome;
    if (!IgualSemCaixa(versaoCliente, VersaoArquivo(ferramenta)))
        RenomearArqVerAproximada(ferramenta, ArquivoVersaoAproximada(versaoCliente, ferramenta));
}

} // namespace

std::string VersaoClienteFirebird() {
    // The newer interface knows the major and minor version; the old call ("LI-V6.3.11.33637") counts its
    // first two numbers the old way, but its last two are the release and the build.
    const unsigned versao = Firebird::fb_get_master_interface()->getUtilInterface()->getClientVersion();
    char texto[256] = {};
    isc_get_client_version(texto);
    static const std::regex cPartes(R"((\d+)\.(\d+)\.(\d+)\.(\d+))");
    std::cmatch m;
    if (!std::regex_search(texto, m, cPartes))
        return {};
    return std::to_string(versao >> 8) + "." + std::to_string(versao & 0xFF) + "." + m[3].str() + "." + m[4].str();
}

std::string VersaoArquivo(const std::string& _AArquivo) {
    if (IgualSemCaixa(_AArquivo, "fbclient.dll"))
        return VersaoClienteFirebird();
    return VersaoFerramenta(_AArquivo);
}

std::string VersaoFirebirdMsg(const std::string& _AArquivo) {
    char16_t unidades[8] = {};
    size_t lidos = 0;
    try {
        TnFileStreamNotUnicodeMini arquivo(_AArquivo, TnFileStreamNotUnicodeMini::TModo::Leitura);
        lidos = arquivo.Read(unidades, 8);
    } catch (const EErro&) {
        return {};
    }
    if (lidos < 5)
        return {};
    for (const TMsgVersao& v : cVersoesMsg)
        if (v.Unidade == unidades[4])
            return v.Versao;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(unidades[4]));
    return hex;
}

std::string ArquivoVersaoAproximada(const std::string& _AVersao, const std::string& _AArquivo) {
    if (_AVersao.empty())
        return {};
    const std::vector<std::string> partes = DividirTexto(_AVersao, ".");
    const std::string nome = NomeDoCaminho(_AArquivo);
    const std::string semExtensao = nome.substr(0, nome.size() - ExtensaoDoCaminho(nome).size());
    std::string curinga;
    for (size_t n = std::min<size_t>(4, partes.size()); n >= 1; --n) {
        std::string prefixo;
        for (size_t i = 0; i < n; ++i)
            AcrescentarTexto(prefixo, partes[i], ".");
        const std::string candidato = ComSufixo(_AArquivo, "_" + prefixo);
        if (ArquivoExiste(candidato))
            return candidato;
        if (curinga.empty()) {
            TListaArquivos achados;
            ListarArquivos(PastaDoCaminho(_AArquivo), semExtensao + "_" + prefixo + "*" + ExtensaoDoCaminho(nome), "",
                           &achados, nullptr, false, nullptr, nullptr, false);
            std::vector<std::string> caminhos;
            for (const auto& a : achados)
                caminhos.push_back(a.Caminho);
            std::sort(caminhos.begin(), caminhos.end());
            if (!caminhos.empty())
                curinga = caminhos.back();
        }
    }
    return curinga;
}

void RenomearArqVerAproximada(const std::string& _ADestino, const std::string& _AOrigem) {
    if (_ADestino.empty() || _AOrigem.empty())
        return;
    if (!ArquivoExiste(_AOrigem))
        throw EErro("RenomearArqVerAproximada: Arquivo não existe: " + _AOrigem);
    const bool mensagens = IgualSemCaixa(ExtensaoDoCaminho(_ADestino), ".msg");
    const std::string versao = mensagens ? VersaoFirebirdMsg(_ADestino) : VersaoArquivo(_ADestino);
    const std::string manter = ComSufixo(_ADestino, "_" + versao);
    // The replaced build stays under its versioned name (read through a link, written as a file of its own).
    SubstituirArquivo(_ADestino, manter);
    if (!SubstituirArquivo(_AOrigem, _ADestino) && !IgualSemCaixa(NomeDoCaminho(_ADestino), "firebird.msg"))
        MostrarMensagem(MensagemFalhaCopia(_AOrigem, _ADestino));
}

bool PastaDoSistema(const std::string& _APasta) {
    for (const char* prefixo : {"/usr/", "/bin/", "/sbin/", "/lib/", "/lib64/", "/lib32/", "/etc/", "/opt/"})
        if (_APasta.rfind(prefixo, 0) == 0 && _APasta.rfind("/usr/local/", 0) != 0)
            return true;
    return false;
}

namespace {
// The folder or, when it can be told, the real folder that its links lead to is one of the system's.
bool PastaDoSistemaOuLevaAUma(const std::string& _APasta) {
    if (PastaDoSistema(_APasta))
        return true;
    std::error_code erro;
    const std::filesystem::path real = std::filesystem::canonical(plataforma::CaminhoDeUtf8(_APasta), erro);
    return !erro && PastaDoSistema(ComSeparadorFinal(plataforma::Utf8DeCaminho(real)));
}
} // namespace

void AlinharVersoesFirebird(const std::string& _APastaPrograma, const std::string& _APastaRaiz,
                            const std::string& _AVersaoCliente) {
    if (PastaDoSistemaOuLevaAUma(_APastaPrograma))
        return; // the system's package manager keeps those tools in step
    AlinharFerramenta(_APastaPrograma, cGbak, _AVersaoCliente);
    const std::string mensagens = _APastaRaiz + "firebird.msg";
    const std::string versaoMsg = VersaoFirebirdMsg(mensagens);
    if (!PastaDoSistemaOuLevaAUma(_APastaRaiz) &&
        !IgualSemCaixa(_AVersaoCliente.substr(0, versaoMsg.size()), versaoMsg))
        RenomearArqVerAproximada(mensagens, ArquivoVersaoAproximada(_AVersaoCliente, _APastaPrograma + "firebird.msg"));
    AlinharFerramenta(_APastaPrograma, cGfix, _AVersaoCliente);
}

void AlinharVersoesFirebird() {
    AlinharVersoesFirebird(plataforma::PastaPrograma(), plataforma::PastaRaizFirebird(), VersaoClienteFirebird());
}
