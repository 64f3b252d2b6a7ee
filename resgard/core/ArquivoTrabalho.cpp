// Loading and saving the job file: the main section, one "fb_" section per database entry, and the
// one-time conversion of the older form in which the databases were one multi-line value.

#include "resgard/core/Resgard_U.h"

#include "common/TArquivoIni.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nComponentesArquivo.h"
#include "common/nUtilMini.h"

namespace {

constexpr const char* cSecaoPrincipal = "nfrmBackup";
constexpr const char* cChaveLegada = "MemoFirebird";

bool EhSecaoBase(const std::string& secao) {
    return ComecaSemCaixa(secao, "fb_");
}

// The word after an option ("-user SYSDBA" gives SYSDBA), or nothing when the option is absent.
bool LerOpcao(const std::string& opcoes, const char* opcao, std::string& valor) {
    const size_t p = AcharSemCaixa(opcoes, opcao);
    if (p == std::string::npos)
        return false;
    std::string resto = opcoes.substr(p);
    CortarToken(resto, " ");
    valor = CortarToken(resto, " ");
    return true;
}

// One line of the older form: "server/port:database -user USER -pas PASSWORD".
void ConverterLinhaLegada(TfraFbBase& entrada, const std::string& linha) {
    std::string resto = linha;
    std::string base = CortarToken(resto, " ");
    const size_t barra = base.find('/');
    if (barra == std::string::npos) {
        entrada.EditServidor.DefinirTexto("");
    } else {
        entrada.EditServidor.DefinirTexto(base.substr(0, barra));
        base = base.substr(barra + 1);
    }
    const size_t doisPontos = base.find(':');
    if (doisPontos == std::string::npos || doisPontos <= 1) {
        entrada.EditPorta.DefinirTexto("");
    } else {
        entrada.EditPorta.DefinirTexto(base.substr(0, doisPontos));
        base = base.substr(doisPontos + 1);
    }
    entrada.EditBase.DefinirTexto(base);
    const std::string opcoes = linha.find(' ') == std::string::npos ? std::string() : linha.substr(linha.find(' ') + 1);
    std::string valor;
    if (LerOpcao(opcoes, "-user", valor))
        entrada.EditUser.DefinirTexto(valor);
    if (LerOpcao(opcoes, "-pas", valor))
        entrada.EditSenha.DefinirTexto(valor);
}

void AnotarSenhasIlegiveis(std::vector<std::string>* problemas, const std::string& arquivo,
                           const TDonoComponentes& dono, const TArquivoIni& ini, const std::string& secao) {
    if (problemas == nullptr)
        return;
    for (const std::string& nome : SenhasIlegiveis(dono, ini, secao))
        problemas->push_back("O arquivo \"" + arquivo + "\" tem uma senha gravada que não se decifra: " + nome +
                             " da seção [" + secao + "] não é um texto Base64.");
}

} // namespace

bool TnfrmBackup::CarregarOrigemDestino(const std::string& _AArquivo, std::vector<std::string>* _AProblemas) {
    const TArquivoIni ini = TArquivoIni::Carregar(_AArquivo);
    LerComponentes(*this, ini, cSecaoPrincipal);
    if (!ini.ExisteSecao(cSecaoPrincipal)) {
        // A missing file is a new job; a file that is there and holds no job (empty, damaged, another kind of
        // file) is not one to back up by its defaults.
        if (_AProblemas != nullptr && ArquivoExiste(_AArquivo))
            _AProblemas->push_back("O arquivo \"" + _AArquivo + "\" não é um trabalho do Resgard: não tem a seção [" +
                                   cSecaoPrincipal + "].");
        AdicionarBaseFb();
        return false;
    }
    AnotarSenhasIlegiveis(_AProblemas, _AArquivo, *this, ini, cSecaoPrincipal);
    bool algumaAdicionada = false;
    for (const std::string& secao : ini.Secoes()) {
        if (!EhSecaoBase(secao))
            continue;
        if (!algumaAdicionada)
            RemoverTodasEntradas();
        algumaAdicionada = true;
        TfraFbBase& entrada = AdicionarBaseFb();
        LerComponentes(entrada, ini, secao);
        AnotarSenhasIlegiveis(_AProblemas, _AArquivo, entrada, ini, secao);
        entrada.OcultarSenha();
    }
    bool convertida = false;
    const std::string legado = DecodificarQuebras(ini.Ler(cSecaoPrincipal, cChaveLegada).value_or(""));
    for (const std::string& linha : DividirLinhas(legado)) {
        if (!algumaAdicionada)
            RemoverTodasEntradas();
        algumaAdicionada = true;
        TfraFbBase& entrada = AdicionarBaseFb();
        ConverterLinhaLegada(entrada, linha);
        entrada.OcultarSenha();
        convertida = true;
    }
    return convertida;
}

void TnfrmBackup::GravarOrigemDestino(const std::string& _AArquivo) {
    // The whole new file is composed first and written once, so a failure never leaves half a job.
    TArquivoIni ini = TArquivoIni::Carregar(_AArquivo);
    GravarComponentes(*this, ini, cSecaoPrincipal);
    for (const std::string& secao : ini.Secoes())
        if (EhSecaoBase(secao))
            ini.ApagarSecao(secao);
    for (size_t i = 0; i < FEntradas.size(); ++i) {
        TfraFbBase& entrada = *FEntradas[i];
        entrada.MostrarSenha();
        struct TOcultar {
            TfraFbBase& Entrada;
            ~TOcultar() { Entrada.OcultarSenha(); }
        } ocultar{entrada};
        GravarComponentes(entrada, ini, "fb_" + std::to_string(i));
    }
    ini.ApagarChave(cSecaoPrincipal, cChaveLegada);
    ini.Gravar(_AArquivo, true);
    FChanged = false;
}

void TnfrmBackup::ConfirmarGravacao() {
    if (FModoAutomatico)
        return;
    if (FInterface.Confirmar("Gravar Origem/Destino?\r\n" + FNomeArquivo) != TResposta::Sim)
        return;
    if (FInterface.Confirmar("Sobrescrever arquivo?\r\n" + FNomeArquivo) == TResposta::Sim) {
        GravarOrigemDestino(FNomeArquivo);
        return;
    }
    if (const auto escolhido = FInterface.EscolherArquivoGravar(FNomeArquivo, "rsg")) {
        FNomeArquivo = *escolhido;
        GravarOrigemDestino(FNomeArquivo);
    }
}

void TnfrmBackup::FormClose() {
    if (FChanged)
        ConfirmarGravacao();
}
