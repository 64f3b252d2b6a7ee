#include "resgard/firebird/BackupFirebird.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/firebird/ClienteFirebird.h"
#include "common/nUtilConfig.h"
#include "common/nUtilMini.h"
#include "platform/Caminhos.h"
#include "resgard/archive/ExecutarCapturando.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/AlinharVersoes.h"
#include "resgard/firebird/GbakExecucao.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/MoverBase.h"
#include "resgard/firebird/ResgardAviso.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

// The tools' own "not found" texts, named as on the product's machines.
constexpr const char* cNaoEncontrado = "gbak.exe não Encontrado.";
constexpr const char* cGfixNaoEncontrado = "gfix.exe não Encontrado.";

// gbak with -y writes its errors only into its log: when nothing was captured from a gbak that did start,
// the log tells what went wrong.
std::string SaidaDaFalha(const TnfrmBackup& job, uint32_t codigo, const std::string& log) {
    if (!job.FLogGBak.empty())
        return job.FLogGBak;
    if (codigo != cCodigoNaoIniciado && ArquivoExiste(log)) {
        std::string texto;
        if (FILE* f = std::fopen(log.c_str(), "rb")) {
            char bloco[4096];
            size_t n;
            while ((n = std::fread(bloco, 1, sizeof bloco, f)) > 0 && texto.size() < (1 << 20))
                texto.append(bloco, n);
            std::fclose(f);
        }
        std::string linhas;
        for (const std::string& linha : DividirLinhas(texto))
            if (!linha.empty())
                AcrescentarTexto(linhas, linha);
        if (!linhas.empty())
            return linhas;
    }
    return cNaoEncontrado;
}

struct TFalha {
    const char* Etapa;      // "Backup:" or "Restore:"
    const char* Titulo;     // the notice's title
    const char* Introducao; // the notice text's first line
};
const TFalha cFalhaBackup{"Backup:", "Falha ao realizar o backup Automático",
                          "Ocorreu uma falha ao realizar o backup Automático do sistema: "};
const TFalha cFalhaRestore{"Restore:", "Falha ao realizar o Restore Automático",
                           "Ocorreu uma falha ao realizar o Restore Automático do sistema: "};

// An interactive run ends with the error; an unattended one leaves a notice, keeps the text in relatada
// for the run's account, and goes on.
void RelatarFalha(TnfrmBackup& job, const TfraFbBase& entrada, const TFalha& falha, const std::string& codigo,
                  const std::string& saida, std::string& relatada) {
    const std::string linhas =
        std::string(falha.Etapa) + "\r\nError cod: " + codigo + "\r\n" + entrada.AsText(false) + "\r\n" + saida;
    if (!job.FModoAutomatico)
        throw EErro(linhas);
    AcrescentarTexto(relatada, linhas);
    job.FUltimaExecucaoFalhou = true;
    job.Interface().RelatarFalha(linhas);
    GravarAviso(job, falha.Titulo, std::string(falha.Introducao) + "\r\n" + linhas);
}

std::string Codigo(uint32_t codigo) {
    return std::to_string(static_cast<int32_t>(codigo));
}

// Why the database could not be taken out of use: gfix missing, or its own words (other connections, a
// wrong password, a server that does not answer).
std::string MotivoNaoDesligou(uint32_t codigo, const std::string& saida) {
    if (codigo == cCodigoNaoIniciado)
        return std::string("A base não pôde ser retirada de uso: ") + cGfixNaoEncontrado + " Nada foi alterado.";
    return "A base não pôde ser retirada de uso (há outras conexões ou o gfix recusou); nada foi alterado.\r\n" + saida;
}

// A database of a run that rebuilds it is out of use from before its backup starts until it is back in use:
// the rebuilt one in place (gbak makes it in use), or the untouched one brought back online. Whatever way
// the rebuild leaves, also by an exception, the database is brought back online unless the rebuilt one took
// its place.
class TForaDeUso {
public:
    TForaDeUso(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada) : FJob(_AJob), FEntrada(_AEntrada) {}
    ~TForaDeUso() {
        try {
            Religar();
        } catch (...) {
        }
    }
    TForaDeUso(const TForaDeUso&) = delete;
    TForaDeUso& operator=(const TForaDeUso&) = delete;

    // Brings the database back online; "" when it is (or was already), else what stops it. Another single
    // attachment of SYSDBA may hold the database's one place for a moment, so gfix is tried a few times.
    std::string Religar() {
        if (!FAtiva)
            return {};
        const std::string log = FJob.FLogGBak;
        uint32_t codigo = 0;
        for (int tentativa = 0; tentativa < cTentativasReligar; ++tentativa) {
            if (tentativa > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            codigo = LigarBase(FJob, FEntrada);
            if (codigo == 0 || codigo == cCodigoNaoIniciado)
                break;
        }
        std::string motivo;
        if (codigo == 0)
            FAtiva = false;
        else
            motivo = "\r\nA base continua fora de uso (gfix -online normal): " +
                     (codigo == cCodigoNaoIniciado ? std::string(cGfixNaoEncontrado) : FJob.FLogGBak);
        FJob.FLogGBak = log;
        return motivo;
    }
    // The rebuilt database is in place and in use: nothing left to do.
    void Concluir() { FAtiva = false; }

private:
    static constexpr int cTentativasReligar = 5;
    TnfrmBackup& FJob;
    const TfraFbBase& FEntrada;
    bool FAtiva = true;
};

// An attachment of ours to the database that is out of use. The single-user shutdown leaves one place for
// SYSDBA or the owner; once gbak has let it go, holding it ourselves proves that nobody else is attached
// and keeps everybody out of the old file until the rebuilt one has replaced it.
class TPosseBase {
public:
    // Throws EErro with the client's message when the place is taken (or the connection fails).
    explicit TPosseBase(const TfraFbBase& _AEntrada) {
        // gbak's attachment, just ended, may still hold the one place for a moment: as for gbak, try again.
        for (int tentativa = 0;; ++tentativa) {
            try {
                FConexao.emplace(ConectarFb(FCliente, ConexaoFirebird(_AEntrada), UsuarioFirebird(_AEntrada),
                                            SenhaFirebird(_AEntrada)));
                return;
            } catch (const Firebird::FbException& erro) {
                const std::string texto = FCliente.TextoErro(erro);
                if (tentativa == 2 || texto.find("shutdown") == std::string::npos)
                    throw EErro(texto);
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    // Lets the place go; the server then closes the old file (a database that is shut down does not linger).
    void Soltar() { FConexao.reset(); }

private:
    TClienteFirebird FCliente;
    std::optional<TFb<Firebird::IAttachment>> FConexao;
};

void ApagarSeExiste(const std::string& arquivo) {
    if (ArquivoExiste(arquivo))
        std::remove(arquivo.c_str());
}

// Rebuilds the database from its fresh backup, taken while the database was out of use: gbak makes the new
// database beside the live one, which is then swapped in; the old file comes back when anything fails, so
// no work can be lost.
void Restaurar(TnfrmBackup& job, TfraFbBase& entrada, const std::string& backup, TForaDeUso& foraDeUso,
               std::string& relatada) {
    const std::string base = entrada.EditBase.Texto();
    const std::string velha = CaminhoBaseVelha(base);
    const std::string nova = CaminhoBaseNova(base);
    // Any failure before the swap: the untouched database back in use, then the report.
    auto falhar = [&](const std::string& codigo, std::string saida, TPosseBase* posse) {
        if (posse != nullptr)
            posse->Soltar();
        saida += foraDeUso.Religar();
        RelatarFalha(job, entrada, cFalhaRestore, codigo, saida, relatada);
    };
    std::optional<TPosseBase> posse;
    try {
        posse.emplace(entrada);
    } catch (const EErro& erro) {
        falhar("-1",
               std::string("A base não pôde ser mantida fora de uso (outra conexão ocupou o lugar do backup); "
                           "nada foi alterado.\r\n") +
                   erro.what(),
               nullptr);
        return;
    }
    if (ArquivoExiste(nova)) {
        falhar("-1", "O arquivo " + nova + " já existe; nada foi alterado.", &*posse);
        return;
    }
    if (ConfigGlobal().GetMardenoBakcupPausado())
        MostrarMensagem("Criar Base velha " + velha);
    const std::string log = base + ".log";
    std::remove(log.c_str());
    const std::string linha = LinhaRestauracaoGbak(entrada, backup, nova, log);
    job.FLogGBak.clear();
    if (ConfigGlobal().GetMardenoBakcupPausado())
        MostrarMensagem("Restaurar \r\nBase: " + backup + "\r\nBackup: " + LinhaParaMensagem(linha));
    const uint32_t codigo = ExecutarGbak(job, entrada, linha);
    if (codigo != 0) {
        const std::string saida = SaidaDaFalha(job, codigo, log);
        ApagarSeExiste(nova);
        falhar(Codigo(codigo), saida, &*posse);
        return;
    }
    // The swap: while our attachment holds the old database, a connection to its path reaches it and is
    // refused; the server opens the new file only once the old one is let go.
    try {
        MoverBase(base, velha);
    } catch (const EErro& erro) {
        ApagarSeExiste(nova);
        falhar("-1", erro.what() + std::string("\r\nNada foi alterado."), &*posse);
        return;
    }
    try {
        MoverBase(nova, base);
    } catch (const EErro& erro) {
        std::string saida = erro.what();
        try {
            MoverBase(velha, base);
            ApagarSeExiste(nova);
            saida += "\r\nNada foi alterado.";
        } catch (const EErro& volta) {
            saida += "\r\n" + std::string(volta.what()) + "\r\nA base antiga está em " + velha +
                     " e a reconstruída em " + nova + ".";
        }
        falhar("-1", saida, &*posse);
        return;
    }
    posse->Soltar();
    foraDeUso.Concluir();
    ApagarSeExiste(velha);
    if (job.FModoAutomatico)
        GravarAviso(job, "Backup e restauração realizados com sucesso",
                    "O Backup e restauração Automáticos do sistema foram realizados com sucesso, nenhum problema "
                    "encontrado. ");
}

// A run that rebuilds the database takes it out of use before the backup starts: whatever others commit
// after that point would be missing from the backup and so from the rebuilt database. A database that
// cannot be taken out of use is backed up as without the rebuild and left untouched, and the refusal
// reported.
std::string BackupDaEntrada(TnfrmBackup& job, TfraFbBase& entrada, std::string& relatada) {
    job.DefinirStatus("GBAK: " + entrada.EditBase.Texto());
    const std::string backup = job.FDirDestino + "Firebird" + plataforma::cSeparador +
                               NomeArquivoBackupFirebird(entrada) + ExtensaoBackupFirebird(entrada);
    const std::string log = backup + ".log";
    const bool reconstruir = job.CheckBoxRestore.Marcado();
    std::optional<TForaDeUso> foraDeUso;
    std::string recusa, codigoRecusa;
    if (reconstruir) {
        if (const uint32_t codigo = DesligarBase(job, entrada); codigo != 0) {
            codigoRecusa = Codigo(codigo);
            recusa = MotivoNaoDesligou(codigo, job.FLogGBak);
        } else {
            foraDeUso.emplace(job, entrada);
        }
    }
    // Out of use, the database has one place for SYSDBA or the owner: an attachment that has just ended
    // (gfix's own) may still hold it for a moment, and gbak is then told "shutdown"; it tries again.
    uint32_t codigo = 0;
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        if (tentativa > 0)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        std::remove(log.c_str());
        codigo = ExecutarGbak(job, entrada, LinhaBackupGbak(entrada, backup, log));
        if (codigo == 0 || !foraDeUso || SaidaDaFalha(job, codigo, log).find("shutdown") == std::string::npos)
            break;
    }
    if (codigo != 0) {
        std::string saida = SaidaDaFalha(job, codigo, log);
        if (foraDeUso)
            saida += foraDeUso->Religar();
        RelatarFalha(job, entrada, cFalhaBackup, Codigo(codigo), saida, relatada);
    } else if (reconstruir && !foraDeUso) {
        RelatarFalha(job, entrada, cFalhaRestore, codigoRecusa, recusa, relatada);
    } else if (reconstruir) {
        Restaurar(job, entrada, backup, *foraDeUso, relatada);
    } else if (job.FModoAutomatico) {
        GravarAviso(job, "Backup realizado com sucesso",
                    "O Backup Automático do sistema foi realizado com sucesso, nenhum problema encontrado. ");
    }
    return backup;
}

} // namespace

std::vector<std::string> BackupFirebird(TnfrmBackup& _AJob) {
    std::vector<std::string> backups;
    CriarPastas(_AJob.FDirDestino + "Firebird" + plataforma::cSeparador);
    _AJob.DefinirProgressoMaximo(static_cast<int64_t>(_AJob.Entradas().size()));
    AlinharVersoesFirebird();
    for (size_t i = 0; i < _AJob.Entradas().size(); ++i) {
        TfraFbBase& entrada = *_AJob.Entradas()[i];
        std::string falha;
        backups.push_back(BackupDaEntrada(_AJob, entrada, falha));
        if (_AJob.FObservadorExecucao != nullptr)
            _AJob.FObservadorExecucao->BaseConcluida(entrada, falha);
        _AJob.DefinirProgressoPosicao(static_cast<int64_t>(i + 1));
    }
    return backups;
}

// The same user and password as the tools get: the entry's, or SYSDBA and the configured default.
void GravarAviso(TnfrmBackup& _AJob, const std::string& _ATitulo, const std::string& _ATexto) {
    const TfraFbBase& primeira = *_AJob.Entradas().at(0);
    TResgardAviso::GravarErro(primeira.EditServidor.Texto(), primeira.EditPorta.Texto(), primeira.EditBase.Texto(),
                              UsuarioFirebird(primeira), SenhaFirebird(primeira), _ATitulo, _ATexto);
}
