/*
 * Finds and reads the program's settings file. ProcurarArquivoIni returns the first entry in a
 * folder that is neither a folder nor a link and has an ".ini" extension in any case.
 * LerArquivoIni first checks the file's type and size, then loads it and requires the "Config"
 * section. It copies the seven required keys as they are, and lets each optional key that has a
 * value replace the default already held in _AConfig. Values are only parsed and normalised here;
 * ConferirConfiguracoes judges them afterwards.
 */
#include "pontelar/core/ArquivoIniPontelar.h"

#include "common/EErro.h"
#include "common/TArquivoIni.h"
#include "common/Texto.h"
#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Pasta.h"

#include <charconv>

namespace {

constexpr const char* cSecao = "Config";

// Takes the text from the last "." on, so "dados.Ini" matches, while "ini" (no dot) and
// "dados.ini.bak" do not.
bool ExtensaoIni(const std::string& _ANome) {
    const size_t ponto = _ANome.rfind('.');
    return ponto != std::string::npos && MaiusculasAscii(_ANome.substr(ponto)) == ".INI";
}

// Runs on metadata alone, so a device, a pipe or an oversized file is refused before any byte of
// it is read.
void ConferirTamanho(const std::string& _AArquivo) {
    plataforma::TInfoArquivo dados;
    if (const int erro = plataforma::InfoCaminho(_AArquivo, true, dados))
        throw EErro("Não foi possível abrir o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(erro));
    // A device or a pipe under a settings file's name would be read without end.
    if (dados.Tipo != plataforma::TTipoEntrada::Arquivo)
        throw EErro("O arquivo ini \"" + _AArquivo + "\" não é um arquivo comum.");
    // With cTamanhoMaximoIni at 1024 * 1024, a file of 1,048,576 bytes passes and one of 1,048,577
    // bytes is refused.
    if (dados.Tamanho > cTamanhoMaximoIni)
        throw EErro("O arquivo ini \"" + _AArquivo + "\" é grande demais para um arquivo de configurações (" +
                    std::to_string(dados.Tamanho) + " bytes).");
}

// An optional key: only a value that is present and not empty replaces the default.
void LerOpcional(const TArquivoIni& _AIni, const char* _AChave, std::string& _AValor) {
    // A missing key and an empty value both become "", so both leave the default untouched.
    const std::string valor = _AIni.Ler(cSecao, _AChave).value_or("");
    if (!valor.empty())
        _AValor = valor;
}

// A missing or empty key gives the default. Otherwise the whole text must be a non-negative
// decimal int: "250" gives 250. "250ms" stops at "m", so fim is short of the end. "-5" parses but
// is below zero. " 250" fails to parse, and a value beyond int's range returns an error code; all
// of these raise EErro.
int LerPausa(const TArquivoIni& _AIni) {
    const std::string valor = _AIni.Ler(cSecao, "PausaTentativaMs").value_or("");
    if (valor.empty())
        return cPausaTentativaPadraoMs;
    int pausa = -1;
    const auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), pausa);
    if (erro != std::errc() || fim != valor.data() + valor.size() || pausa < 0)
        throw EErro("Valor inválido para PausaTentativaMs no arquivo ini: \"" + valor +
                    "\" (use um número de milissegundos).");
    return pausa;
}

// Expects a non-empty path, since back() is read first. With cSeparador "/", "/srv/dados" becomes
// "/srv/dados/", and "/srv/dados/" comes back unchanged.
std::string ComSeparadorFinal(std::string _APasta) {
    if (_APasta.back() != plataforma::cSeparador)
        _APasta += plataforma::cSeparador;
    return _APasta;
}

std::string SemBarraFinal(std::string _AEndereco) {
    while (!_AEndereco.empty() && _AEndereco.back() == '/')
        _AEndereco.pop_back();
    return _AEndereco;
}

} // namespace

std::string ProcurarArquivoIni(const std::string& _APasta) {
    plataforma::TLeitorPasta pasta;
    // A missing folder name and a folder that cannot be opened both give the same empty result as
    // a folder with no settings file.
    if (_APasta.empty() || pasta.Abrir(_APasta) != 0)
        return std::string();
    plataforma::TEntradaPasta entrada;
    // Returns on the first match, so with two ".ini" files the one listed first wins.
    while (pasta.Proxima(entrada))
        // Neither a folder nor a link to one, whatever its name.
        if (entrada.Tipo != plataforma::TTipoEntrada::Pasta && entrada.Tipo != plataforma::TTipoEntrada::Ligacao &&
            ExtensaoIni(entrada.Nome))
            return ComSeparadorFinal(_APasta) + entrada.Nome;
    return std::string();
}

void LerArquivoIni(const std::string& _AArquivo, TSyncthingVars& _AVars, TConfiguracaoSyncthing& _AConfig) {
    // The size check comes before Carregar so that an oversized file never enters memory.
    ConferirTamanho(_AArquivo);
    const TArquivoIni ini = TArquivoIni::Carregar(_AArquivo);
    // Every key lies in it: a file without it (a binary file, another program's settings) is not ours.
    if (!ini.ExisteSecao(cSecao))
        throw EErro("O arquivo ini \"" + _AArquivo + "\" não tem a seção [" + cSecao + "].");
    // Missing required keys read as empty here; ConferirConfiguracoes reports them later.
    const auto ler = [&ini](const char* _AChave) { return ini.Ler(cSecao, _AChave).value_or(""); };
    _AVars.CodigoCliente = ler("CodigoCliente");
    _AVars.NomeCliente = ler("NomeCliente");
    _AVars.ServidorDados = ler("ServidorDados");
    _AVars.ServidorCloud = ler("ServidorCloud");
    _AVars.NomeUsuario = ler("NomeUsuario");
    _AVars.IDServer = ler("IDServer");
    _AVars.ChaveServer = ler("ChaveServer");

    LerOpcional(ini, "ArquivoConfigSyncthing", _AConfig.ArquivoConfigSyncthing);
    LerOpcional(ini, "EnderecoSyncthing", _AConfig.EnderecoSyncthing);
    // Normalised after the override, so a default value is stripped just as a value read from the
    // file is.
    _AConfig.EnderecoSyncthing = SemBarraFinal(_AConfig.EnderecoSyncthing);
    LerOpcional(ini, "DominioRegistro", _AConfig.DominioRegistro);
    LerOpcional(ini, "ArquivoCA", _AConfig.ArquivoCA);
    LerOpcional(ini, "PastaCompartilhada", _AConfig.PastaCompartilhada);
    // The separator is added so that CorpoPasta can append CodigoCliente directly to form the
    // folder path.
    _AConfig.PastaCompartilhada = ComSeparadorFinal(_AConfig.PastaCompartilhada);
    // Always assigned: LerPausa returns the default itself when the key is absent.
    _AConfig.PausaTentativaMs = LerPausa(ini);
}
