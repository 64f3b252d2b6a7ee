#include "resgard/firebird/RecuperacaoReconstrucao.h"

#include "common/nUtilMini.h"
#include "platform/ArquivoDuravel.h"
#include "platform/ErroSistema.h"
#include "platform/ProcessoDeixado.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/GbakExecucao.h"
#include "resgard/firebird/LocalBase.h"
#include "resgard/firebird/RegistroReconstrucao.h"
#include "resgard/firebird/ServicoFirebird.h"

#include <vector>

namespace {

// A killed run's backup through the service manager goes on inside the server, holding the database's one
// place, until it has read the whole database.
constexpr int cEsperaReligar = 600;

bool MesmosCampos(const TfraFbBase& _AEntrada, const TDadosReconstrucao& _ADados) {
    return _AEntrada.EditServidor.Texto() == _ADados.Servidor && _AEntrada.EditPorta.Texto() == _ADados.Porta &&
           _AEntrada.EditBase.Texto() == _ADados.Base && _AEntrada.EditUser.Texto() == _ADados.Usuario;
}

// The job's entry of the record (its password is in the job); an entry the job no longer has is rebuilt from
// the record, with the default password.
const TfraFbBase* EntradaDoTrabalho(const TnfrmBackup& _AJob, const TDadosReconstrucao& _ADados) {
    const auto& entradas = _AJob.Entradas();
    if (_ADados.Indice < entradas.size() && MesmosCampos(*entradas[_ADados.Indice], _ADados))
        return entradas[_ADados.Indice].get();
    for (const auto& entrada : entradas)
        if (MesmosCampos(*entrada, _ADados))
            return entrada.get();
    return nullptr;
}

class TRecuperacao {
public:
    TRecuperacao(TnfrmBackup& _AJob, const TDadosReconstrucao& _ADados, const TfraFbBase& _AEntrada)
        : FJob(_AJob), FDados(_ADados), FEntrada(_AEntrada) {}

    TRecuperacaoReconstrucao Executar() {
        TRecuperacaoReconstrucao resultado;
        resultado.Havia = true;
        EncerrarGbak();
        // A restore that gbak started through the service manager goes on in the server after gbak has gone;
        // a backup likewise holds the database until it is done (Religar waits for it). Only then do their
        // files go, or they would come back.
        if (!FDados.Nova.empty() &&
            !AguardarArquivoFechadoNoServidor(FJob, LocalBase(FEntrada), FEntrada, FDados.Nova, cEsperaReligar))
            Falhou("O servidor ainda restaura a base nova " + FDados.Nova + "; ela fica para a próxima partida.");
        else
            ArquivosDaTroca();
        Religar();
        if (!FDados.Backup.empty() && !FPendente)
            Remover(FDados.Backup, "o backup");
        resultado.Pendente = FPendente;
        resultado.Texto = "Reconstrução interrompida da base " + FEntrada.AsText(false) + " (etapa " +
                          NomeEtapaReconstrucao(FDados.Etapa) + ", processo " + std::to_string(FDados.Execucao) + "):";
        for (const std::string& feito : FFeito)
            resultado.Texto += "\r\n" + feito;
        if (FPendente)
            resultado.Texto += "\r\nO registro " + ArquivoRegistroReconstrucao(FJob.FNomeArquivo) +
                               " fica para a próxima partida do programa.";
        return resultado;
    }

private:
    void EncerrarGbak() {
        if (FDados.Gbak.Id <= 0 || plataforma::IdentificarProcesso(FDados.Gbak.Id).Marca != FDados.Gbak.Marca)
            return;
        if (plataforma::EncerrarProcessoDeixado(FDados.Gbak))
            FFeito.push_back("gbak (processo " + std::to_string(FDados.Gbak.Id) + ") encerrado.");
        else
            Falhou("gbak (processo " + std::to_string(FDados.Gbak.Id) + ") não pôde ser encerrado.");
    }

    // Before the swap the live file is the old one and the new one lies beside it; after it, the other way
    // round. Their identities, taken before the swap, tell which.
    void ArquivosDaTroca() {
        if (FDados.Nova.empty())
            return;
        const std::string base = plataforma::IdentidadeArquivo(FDados.Arquivo);
        const std::string nova = plataforma::IdentidadeArquivo(FDados.Nova);
        if (FDados.IdentidadeNova.empty()) {
            if (!nova.empty())
                Remover(FDados.Nova, "a base nova incompleta");
        } else if (!base.empty() && base == FDados.IdentidadeNova) {
            FFeito.push_back("A base reconstruída já estava no lugar: " + FDados.Arquivo + ".");
            if (!nova.empty() && nova == FDados.IdentidadeBase)
                Remover(FDados.Nova, "a base antiga");
        } else if (!base.empty() && base == FDados.IdentidadeBase) {
            if (!nova.empty() && nova == FDados.IdentidadeNova)
                Remover(FDados.Nova, "a base nova, que não chegou a tomar o lugar da antiga");
        } else {
            Falhou("O arquivo da base (" + FDados.Arquivo +
                   ") não é nenhum dos que a reconstrução conhecia; nada "
                   "foi removido.");
        }
    }

    void Remover(const std::string& _AArquivo, const std::string& _AQue) {
        if (plataforma::IdentidadeArquivo(_AArquivo).empty())
            return;
        if (const int erro = plataforma::ApagarArquivoDuravel(_AArquivo); erro == 0)
            FFeito.push_back("Removido: " + _AArquivo + " (" + _AQue + ").");
        else
            Falhou("Não foi possível remover " + _AQue + " (" + _AArquivo + "): " + plataforma::TextoErro(erro));
    }

    void Religar() {
        const TCabecalhoBase cabecalho = LerCabecalho(FJob, FEntrada);
        if (cabecalho.Lido && cabecalho.Modo == TModoBase::Normal) {
            FFeito.push_back("A base está em uso.");
            return;
        }
        FJob.DefinirStatus("Recolocando em uso a base " + FEntrada.EditBase.Texto());
        if (const std::string motivo = ReligarBase(FJob, FEntrada, cEsperaReligar); !motivo.empty())
            Falhou(motivo);
        else
            FFeito.push_back("A base voltou a ficar em uso.");
    }

    void Falhou(const std::string& _ATexto) {
        FFeito.push_back(_ATexto);
        FPendente = true;
    }

    TnfrmBackup& FJob;
    const TDadosReconstrucao& FDados;
    const TfraFbBase& FEntrada;
    std::vector<std::string> FFeito;
    bool FPendente = false;
};

} // namespace

bool HaReconstrucaoInterrompida(const std::string& _ANomeArquivo) {
    return !_ANomeArquivo.empty() && !plataforma::IdentidadeArquivo(ArquivoRegistroReconstrucao(_ANomeArquivo)).empty();
}

TRecuperacaoReconstrucao RecuperarReconstrucao(TnfrmBackup& _AJob) {
    if (!HaReconstrucaoInterrompida(_AJob.FNomeArquivo))
        return {};
    const std::string arquivo = ArquivoRegistroReconstrucao(_AJob.FNomeArquivo);
    const std::optional<TDadosReconstrucao> dados = LerRegistroReconstrucao(arquivo);
    if (!dados)
        return {true, true, "O registro de reconstrução " + arquivo + " não pôde ser lido."};
    TfraFbBase doRegistro;
    const TfraFbBase* entrada = EntradaDoTrabalho(_AJob, *dados);
    if (entrada == nullptr) {
        doRegistro.EditServidor.DefinirTexto(dados->Servidor);
        doRegistro.EditPorta.DefinirTexto(dados->Porta);
        doRegistro.EditBase.DefinirTexto(dados->Base);
        doRegistro.EditUser.DefinirTexto(dados->Usuario);
        doRegistro.EditSenha.DefinirTexto("");
        entrada = &doRegistro;
    }
    const std::string log = _AJob.FLogGBak;
    TRecuperacaoReconstrucao resultado = TRecuperacao(_AJob, *dados, *entrada).Executar();
    _AJob.FLogGBak = log;
    if (!resultado.Pendente)
        ApagarRegistroReconstrucao(arquivo);
    // The status line said what the recovery was doing; it now says how it ended.
    _AJob.DefinirStatus(resultado.Pendente ? "A reconstrução interrompida da base " + entrada->EditBase.Texto() +
                                                 " não pôde ser desfeita por inteiro; veja o log do trabalho."
                                           : "A reconstrução interrompida da base " + entrada->EditBase.Texto() +
                                                 " foi desfeita; a base está em uso.");
    return resultado;
}
