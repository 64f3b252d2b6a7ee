/*
 * Builds and delivers the text of a failed gbak stage. SaidaFalhaGbak turns the captured output in
 * FLogGBak and the run's TExecucaoGbak into a text of bounded length, and CodigoFalha renders the
 * exit code. RelatarFalha puts stage, code, entry and that text together and either throws it or,
 * in an unattended run, records it and passes it to EscreverAviso. EscreverAviso turns a notice
 * that cannot be written into a line of FErro. GravarLogGbak writes FLogGBak to its file and
 * reports a failure as text instead of an exception.
 */
#include "resgard/firebird/FalhaGbak.h"

#include "common/EErro.h"
#include "common/ExecutarCapturando.h"
#include "common/Texto.h"
#include "common/nUtilMini.h"
#include "platform/ErroSistema.h"
#include "platform/GravacaoSegura.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/BackupFirebird.h"
#include "resgard/firebird/BackupGbak.h"

#include <system_error>
#include <vector>

const TFalha cFalhaBackup{"Backup:", "Falha ao realizar o backup Automático",
                          "Ocorreu uma falha ao realizar o backup Automático do sistema: "};
const TFalha cFalhaRestore{"Restore:", "Falha ao realizar o Restore Automático",
                           "Ocorreu uma falha ao realizar o Restore Automático do sistema: "};

namespace {
constexpr const char* cNaoEncontrado = "gbak.exe não Encontrado.";
} // namespace

std::string CodigoFalha(uint32_t _ACodigo) {
    // The cast shows a code whose high bit is set as negative: 0xFFFFFFFF prints as "-1", not
    // 4294967295.
    return std::to_string(static_cast<int32_t>(_ACodigo));
}

std::string SaidaFalhaGbak(const TnfrmBackup& _AJob, const TExecucaoGbak& _AExecucao) {
    const uint32_t codigo = _AExecucao.Codigo;
    // Only a gbak that never started and left no output gets the fixed text; an unstarted one that
    // left text keeps its own.
    if (codigo == cCodigoNaoIniciado && _AJob.FLogGBak.empty())
        return cNaoEncontrado;
    const std::vector<std::string> linhas = DividirLinhas(_AJob.FLogGBak);
    std::string saida;
    if (linhas.size() <= cMaximoLinhasFalha) {
        // Short output is kept verbatim, with its own line breaks, rather than rebuilt from the
        // split lines.
        saida = _AJob.FLogGBak;
    } else {
        // The verbose log of a large database runs to thousands of lines; the cause is at its end, the
        // versions and the database at its beginning.
        const size_t inicio = cMaximoLinhasFalha / 4, fim = cMaximoLinhasFalha - inicio - 1;
        for (size_t i = 0; i < inicio; ++i)
            AcrescentarTexto(saida, linhas[i]);
        AcrescentarTexto(saida,
                         "[... " + std::to_string(linhas.size() - inicio - fim) + " linhas omitidas" +
                             (_AExecucao.LogGravado ? "; o log completo está em " + _AExecucao.Log : std::string()) +
                             " ...]");
        for (size_t i = linhas.size() - fim; i < linhas.size(); ++i)
            AcrescentarTexto(saida, linhas[i]);
    }
    // Only codes strictly between the base and base + 65 are read as signals, which gives signal
    // numbers 1 to 64.
    if (codigo > cCodigoBaseSinal && codigo < cCodigoBaseSinal + 65)
        AcrescentarTexto(saida, "gbak foi encerrado pelo sinal " + std::to_string(codigo - cCodigoBaseSinal) + " (" +
                                    plataforma::TextoSinal(static_cast<int>(codigo - cCodigoBaseSinal)) + ").");
    else if (saida.empty())
        AcrescentarTexto(saida, "gbak terminou com o código " + CodigoFalha(codigo) + " sem dizer nada.");
    if (!_AExecucao.ErroLog.empty())
        AcrescentarTexto(saida, _AExecucao.ErroLog);
    return saida;
}

// An empty FLogGBak still writes an empty file, so a log left by an earlier run is replaced, not
// kept.
std::string GravarLogGbak(const TnfrmBackup& _AJob, const std::string& _ALog) {
    try {
        plataforma::GravarArquivoSubstituindo(_ALog, _AJob.FLogGBak.empty() ? "" : _AJob.FLogGBak + "\r\n", false);
        return {};
    } catch (const std::system_error& erro) {
        // Returned rather than thrown, so the failure report that follows still goes out with the
        // output in it.
        return "O log " + _ALog + " não pôde ser gravado: " + plataforma::TextoErro(erro.code().value());
    }
}

void RelatarFalha(TnfrmBackup& _AJob, const TfraFbBase& _AEntrada, const TFalha& _AFalha, const std::string& _ACodigo,
                  const std::string& _ASaida, std::string& _ARelatada) {
    const std::string linhas =
        std::string(_AFalha.Etapa) + "\r\nError cod: " + _ACodigo + "\r\n" + _AEntrada.AsText(false) + "\r\n" + _ASaida;
    // An interactive run throws before anything is recorded, so _ARelatada and
    // FUltimaExecucaoFalhou stay untouched there.
    if (!_AJob.FModoAutomatico)
        throw EErro(linhas);
    AcrescentarTexto(_ARelatada, linhas);
    _AJob.FUltimaExecucaoFalhou = true;
    _AJob.Interface().RelatarFalha(linhas);
    EscreverAviso(_AJob, _AFalha.Titulo, std::string(_AFalha.Introducao) + "\r\n" + linhas);
}

void EscreverAviso(TnfrmBackup& _AJob, const std::string& _ATitulo, const std::string& _ATexto) {
    try {
        GravarAviso(_AJob, _ATitulo, _ATexto);
    } catch (const std::exception& erro) {
        // The line names the run's first entry, the exception's message and the notice's title;
        // the notice's body is not kept.
        const TfraFbBase& primeira = *_AJob.Entradas().at(0);
        AcrescentarTexto(_AJob.FErro, "Aviso não gravado: " + primeira.AsText(false) + ": " + erro.what() +
                                          "\r\nAviso: " + _ATitulo);
    }
}
