#include "resgard/firebird/Reconstrucao.h"

#include "common/ExecutarCapturando.h"
#include "common/firebird/ClienteFirebird.h"
#include "common/nUtilConfig.h"
#include "common/nUtilMini.h"
#include "platform/ArquivoDuravel.h"
#include "platform/ErroSistema.h"
#include "platform/Maquina.h"
#include "platform/OperacoesArquivo.h"
#include "platform/ProcessoDeixado.h"
#include "platform/Termino.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/BackupGbak.h"
#include "resgard/firebird/FalhaGbak.h"
#include "resgard/firebird/GbakExecucao.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/LocalBase.h"
#include "resgard/firebird/RegistroReconstrucao.h"
#include "resgard/firebird/ServicoFirebird.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

namespace {

TAvisoEtapaReconstrucao& AvisoEtapa() {
    static TAvisoEtapaReconstrucao aviso;
    return aviso;
}

void AvisarEtapa(const std::string& _AEtapa) {
    if (AvisoEtapa())
        AvisoEtapa()(_AEtapa);
}

// How long a backup waits for the one place of the single-user shutdown while SYSDBA sessions take it.
constexpr auto cEsperaLugarBackup = std::chrono::seconds(30);
constexpr auto cEsperaDesligamentoTotal = std::chrono::seconds(5);
// How long the database may take to come back into use at the end.
constexpr int cEsperaReligar = 60;

bool TerminoPedido() {
    return plataforma::SinalTerminoPendente() != 0;
}

std::string MotivoNaoDesligou(uint32_t _ACodigo, const std::string& _ASaida) {
    if (_ACodigo == cCodigoNaoIniciado)
        return "A base não pôde ser retirada de uso: gfix.exe não Encontrado. Nada foi alterado.";
    return "A base não pôde ser retirada de uso (há outras conexões ou o gfix recusou); nada foi alterado.\r\n" +
           _ASaida;
}

// The first attachment after a change of the shutdown mode starts a transaction of the engine's own; one of
// ours, made before the header is read, keeps it out of the count around the backup. The place may be taken
// (nothing to do then: whoever took it made that transaction).
void PrimeiraConexao(const TfraFbBase& _AEntrada) {
    TClienteFirebird cliente;
    try {
        TFb<Firebird::IAttachment> conexao(
            ConectarFb(cliente, ConexaoFirebird(_AEntrada), UsuarioFirebird(_AEntrada), SenhaFirebird(_AEntrada)));
        conexao->detach(cliente.St());
        conexao.Soltar();
    } catch (const Firebird::FbException&) {
    }
}

class TReconstrucao {
public:
    TReconstrucao(TnfrmBackup& _AJob, TfraFbBase& _AEntrada, size_t _AIndice, const std::string& _ABackup)
        : FJob(_AJob), FEntrada(_AEntrada), FLocal(LocalBase(_AEntrada)),
          FArquivoRegistro(ArquivoRegistroReconstrucao(_AJob.FNomeArquivo)), FBackup(_ABackup) {
        FDados.Execucao = plataforma::IdProcessoAtual();
        FDados.Indice = _AIndice;
        FDados.Servidor = _AEntrada.EditServidor.Texto();
        FDados.Porta = _AEntrada.EditPorta.Texto();
        FDados.Base = _AEntrada.EditBase.Texto();
        FDados.Usuario = _AEntrada.EditUser.Texto();
        FDados.Arquivo = FLocal.Arquivo;
    }
    // A way out that the steps below did not foresee (an exception): the database back in use all the same.
    ~TReconstrucao() {
        try {
            if (FForaDeUso)
                Religar();
        } catch (...) {
        }
    }
    TReconstrucao(const TReconstrucao&) = delete;
    TReconstrucao& operator=(const TReconstrucao&) = delete;

    TResultadoReconstrucao Executar() {
        const TCabecalhoBase inicio = LerCabecalho(FJob, FEntrada);
        if (!inicio.Lido)
            return NaoTentada("O cabeçalho da base não pôde ser lido (gstat -h); nada foi alterado.\r\n" +
                              FJob.FLogGBak);
        if (inicio.Modo != TModoBase::Normal)
            return NaoTentada("A base já estava " + TextoModoBase(inicio.Modo) +
                              " antes desta execução (não por ela); foi deixada como estava.");
        if (const std::string erro = Gravar(TEtapaReconstrucao::Desligando); !erro.empty())
            return NaoTentada(erro);
        const uint32_t codigo = DesligarBase(FJob, FEntrada);
        if (codigo != 0 && !TerminoPedido()) {
            const std::string saida = FJob.FLogGBak;
            // A gfix that failed changed nothing; should it have, the database comes back all the same.
            FForaDeUso = true;
            TResultadoReconstrucao resultado = NaoTentada(MotivoNaoDesligou(codigo, saida) + Religar());
            resultado.Codigo = CodigoFalha(codigo);
            return resultado;
        }
        FForaDeUso = true;
        if (TerminoPedido())
            return Interromper();
        AvisarEtapa("desligada");
        PrimeiraConexao(FEntrada);
        return BackupERestauracao();
    }

private:
    TResultadoReconstrucao BackupERestauracao() {
        TCabecalhoBase antes;
        const auto limite = std::chrono::steady_clock::now() + cEsperaLugarBackup;
        for (;;) {
            if (TerminoPedido())
                return Interromper();
            antes = LerCabecalho(FJob, FEntrada);
            if (!antes.Lido || antes.Modo != TModoBase::Unico)
                return NaoTentada(
                    "A base mudou de estado durante a preparação da reconstrução (outra pessoa ou programa?); nada "
                    "foi alterado.\r\n" +
                    FJob.FLogGBak + Religar());
            if (const std::string erro = Gravar(TEtapaReconstrucao::Backup); !erro.empty())
                return NaoTentada(erro + Religar());
            const TExecucaoGbak backup = FazerBackupGbak(FJob, FEntrada, FLocal, FBackup, IniciouGbak("backup"));
            if (TerminoPedido())
                return Interromper();
            if (backup.Codigo == 0)
                break;
            // The one place was taken by a SYSDBA session: try again until it is free.
            const bool lugarTomado = SaidaDizBaseDesligada(FJob.FLogGBak);
            if (lugarTomado && std::chrono::steady_clock::now() < limite) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            const std::string saida = SaidaFalhaGbak(FJob, backup);
            if (lugarTomado)
                return NaoTentada("Outra conexão de SYSDBA ocupou o lugar do backup na base fora de uso por " +
                                  std::to_string(cEsperaLugarBackup.count()) + " s; a base não foi reconstruída.\r\n" +
                                  saida + Religar());
            TResultadoReconstrucao resultado{TDesfechoReconstrucao::FalhaBackup, CodigoFalha(backup.Codigo),
                                             saida + Religar()};
            return resultado;
        }
        const TCabecalhoBase depois = DesligarTotal(antes);
        if (TerminoPedido())
            return Interromper();
        if (!depois.Lido || depois.Modo != TModoBase::Total || depois.ProximaTransacao != antes.ProximaTransacao + 1)
            return Recusada("Outra conexão usou a base entre o backup e a reconstrução (próxima transação " +
                            std::to_string(antes.ProximaTransacao) + " antes do backup, " +
                            std::to_string(depois.ProximaTransacao) + " depois; base " + TextoModoBase(depois.Modo) +
                            "): para nada se perder, a base não foi reconstruída. O backup foi feito." + Religar());
        return Restaurar();
    }

    // Full shutdown right after the backup. The service that made the backup can still hold the one place for a
    // moment after gbak returned, and then the server leaves the mode as it was: try again while nothing else
    // moved. Whoever worked in between shows in the next transaction, which is all the caller decides on.
    TCabecalhoBase DesligarTotal(const TCabecalhoBase& _AAntes) {
        const auto limite = std::chrono::steady_clock::now() + cEsperaDesligamentoTotal;
        for (;;) {
            DesligarBaseTotal(FJob, FEntrada);
            const TCabecalhoBase depois = LerCabecalho(FJob, FEntrada);
            if (!depois.Lido || depois.Modo == TModoBase::Total ||
                depois.ProximaTransacao != _AAntes.ProximaTransacao + 1 || TerminoPedido() ||
                std::chrono::steady_clock::now() >= limite)
                return depois;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    TResultadoReconstrucao Restaurar() {
        const std::string nova = CaminhoBaseNova(FLocal.Arquivo);
        if (!plataforma::IdentidadeArquivo(nova).empty())
            return Recusada("O arquivo " + nova + " já existe; nada foi alterado." + Religar());
        if (ConfigGlobal().GetMardenoBakcupPausado())
            MostrarMensagem("Criar Base velha " + CaminhoBaseVelha(FLocal.Arquivo));
        if (ConfigGlobal().GetMardenoBakcupPausado())
            MostrarMensagem(MensagemPausaRestauracao(FEntrada, FLocal, FBackup, nova));
        if (TerminoPedido())
            return Interromper();
        FDados.Nova = nova;
        if (const std::string erro = Gravar(TEtapaReconstrucao::Restauracao); !erro.empty())
            return Recusada(erro + Religar());
        const TExecucaoGbak restauracao =
            FazerRestauracaoGbak(FJob, FEntrada, FLocal, FBackup, nova, IniciouGbak("restauracao"));
        if (TerminoPedido())
            return Interromper();
        if (restauracao.Codigo != 0) {
            const std::string saida = SaidaFalhaGbak(FJob, restauracao);
            plataforma::ApagarArquivo(nova);
            return {TDesfechoReconstrucao::FalhaRestauracao, CodigoFalha(restauracao.Codigo), saida + Religar()};
        }
        return Trocar(nova);
    }

    TResultadoReconstrucao Trocar(const std::string& _ANova) {
        FDados.Gbak = {};
        FDados.IdentidadeBase = plataforma::IdentidadeArquivo(FLocal.Arquivo);
        FDados.IdentidadeNova = plataforma::IdentidadeArquivo(_ANova);
        if (const std::string erro = Gravar(TEtapaReconstrucao::Troca); !erro.empty()) {
            plataforma::ApagarArquivo(_ANova);
            return {TDesfechoReconstrucao::FalhaRestauracao, "-1", erro + Religar()};
        }
        AvisarEtapa("troca");
        if (TerminoPedido())
            return Interromper();
        if (const int erro = plataforma::TrocarArquivos(FLocal.Arquivo, _ANova); erro != 0) {
            plataforma::ApagarArquivo(_ANova);
            return {TDesfechoReconstrucao::FalhaRestauracao, "-1",
                    "A base reconstruída não pôde tomar o lugar da antiga: " + plataforma::TextoErro(erro) +
                        "\r\nNada foi alterado." + Religar()};
        }
        // The rebuilt database, in use, is in place; the old one, shut down, lies under the new one's name.
        FForaDeUso = false;
        AvisarEtapa("trocada");
        if (plataforma::ApagarArquivoDuravel(_ANova) == 0)
            ApagarRegistro();
        // A termination signal ends the program as soon as the rebuild is done: nobody will archive the backup.
        if (TerminoPedido())
            plataforma::ApagarArquivo(FBackup);
        return {TDesfechoReconstrucao::Feita, "0", {}};
    }

    // A termination signal: the gbak in work has been ended; the database comes back as it was, what this run
    // made goes, and the program then ends by the signal (the TTerminoAdiado of the caller).
    TResultadoReconstrucao Interromper() {
        // A restore through the service manager goes on in the server without gbak: the new file goes once the
        // server has let it go, or it would come back half made; a server that had only begun may open it a
        // moment after it went, so it is looked for again once the database is back. The backup goes once the
        // database is back: the server's backup holds the one place until it is done.
        RemoverNova();
        Religar();
        RemoverNova();
        plataforma::ApagarArquivo(FBackup);
        return {TDesfechoReconstrucao::NaoTentada, "-1", "Interrompida por um sinal de término."};
    }

    void RemoverNova() {
        if (!FDados.Nova.empty() &&
            AguardarArquivoFechadoNoServidor(FJob, FLocal, FEntrada, FDados.Nova, cEsperaReligar))
            plataforma::ApagarArquivo(FDados.Nova);
    }

    TResultadoReconstrucao NaoTentada(const std::string& _ATexto) {
        plataforma::ApagarArquivo(FBackup);
        return {TDesfechoReconstrucao::NaoTentada, "-1", _ATexto};
    }
    TResultadoReconstrucao Recusada(const std::string& _ATexto) {
        return {TDesfechoReconstrucao::Recusada, "-1", _ATexto};
    }

    // The database back in use; the record goes once it is. "" or why it stays out of use (the record then
    // stays for the next start of the program).
    std::string Religar() {
        if (!FForaDeUso) {
            ApagarRegistro();
            return {};
        }
        const std::string motivo = ReligarBase(FJob, FEntrada, cEsperaReligar);
        if (!motivo.empty())
            return "\r\n" + motivo;
        FForaDeUso = false;
        ApagarRegistro();
        return {};
    }

    std::string Gravar(TEtapaReconstrucao _AEtapa) {
        FDados.Etapa = _AEtapa;
        if (_AEtapa >= TEtapaReconstrucao::Backup)
            FDados.Backup = FBackup;
        try {
            GravarRegistroReconstrucao(FArquivoRegistro, FDados);
            FRegistrado = true;
            return {};
        } catch (const std::system_error& erro) {
            return "O registro da reconstrução (" + FArquivoRegistro +
                   ") não pôde ser gravado: " + plataforma::TextoErro(erro.code().value()) +
                   "; a base não foi reconstruída.";
        }
    }

    void ApagarRegistro() {
        if (FRegistrado && ApagarRegistroReconstrucao(FArquivoRegistro) == 0)
            FRegistrado = false;
    }

    // gbak runs: its process goes into the record, since a run killed outright leaves it running on.
    std::function<void(int64_t)> IniciouGbak(const std::string& _AEtapa) {
        return [this, _AEtapa](int64_t _AId) {
            FDados.Gbak = plataforma::IdentificarProcesso(_AId);
            Gravar(FDados.Etapa);
            AvisarEtapa(_AEtapa);
        };
    }

    TnfrmBackup& FJob;
    TfraFbBase& FEntrada;
    TLocalBase FLocal;
    std::string FArquivoRegistro;
    std::string FBackup;
    TDadosReconstrucao FDados;
    bool FForaDeUso = false;
    bool FRegistrado = false;
};

} // namespace

std::string MotivoSemReconstrucao(const TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) {
    const TLocalBase local = LocalBase(_AEntrada);
    if (_AJob.FNomeArquivo.empty())
        return "Sem arquivo de trabalho, a reconstrução não tem onde guardar o registro que a desfaria depois de "
               "uma queda; só o backup foi feito.";
    if (!local.Reconhecido)
        return "O campo da base (" + _AEntrada.EditBase.Texto() +
               ") tem uma forma de conexão que a reconstrução não lê; só o backup foi feito.";
    if (!local.Servidor.empty() && !plataforma::EhEstaMaquina(local.Servidor))
        return "A base está em outra máquina (" + local.Servidor +
               "): a reconstrução troca o arquivo da base e só é feita na máquina da base; só o backup foi feito.";
    if (!CaminhoAbsolutoBase(local.Arquivo))
        return "A base (" + local.Arquivo +
               ") não é um caminho completo (um apelido?): o arquivo novo não pode ser feito ao lado dela; só o "
               "backup foi feito.";
    return {};
}

TResultadoReconstrucao Reconstruir(TnfrmBackup& _AJob, TfraFbBase& _AEntrada, size_t _AIndice,
                                   const std::string& _ABackup) {
    // Declared first, so it goes last: after the database is back, a pending signal ends the program.
    plataforma::TTerminoAdiado adiado;
    TReconstrucao reconstrucao(_AJob, _AEntrada, _AIndice, _ABackup);
    return reconstrucao.Executar();
}

TAvisoEtapaReconstrucao DefinirAvisoEtapaReconstrucao(TAvisoEtapaReconstrucao _AAviso) {
    TAvisoEtapaReconstrucao anterior = std::move(AvisoEtapa());
    AvisoEtapa() = std::move(_AAviso);
    return anterior;
}
