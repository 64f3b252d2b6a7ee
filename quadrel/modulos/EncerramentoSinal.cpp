/*
 * Turns a termination signal into a rollback of the executor's open transaction and a single
 * console line naming the signal and what happened to the pending work. DesfazerParaEncerrar
 * produces the outcome that TextoEncerramentoSinal then puts into words.
 */
#include "quadrel/modulos/EncerramentoSinal.h"

#include "common/Texto.h"
#include "platform/Termino.h"

namespace {

// Signals other than the three known ones get an empty name, and the text then shows only the
// number.
std::string NomeSinal(int _ASinal) {
    switch (_ASinal) {
    case plataforma::cSinalTermino:
        return "SIGTERM";
    case plataforma::cSinalInterrupcao:
        return "SIGINT";
    case plataforma::cSinalDesligamento:
        return "SIGHUP";
    default:
        return "";
    }
}

// A message of several lines on the one line of the console.
std::string NumaLinha(const std::string& _ATexto) {
    // CRLF is replaced before a lone LF, so "a\r\nb" turns into "a b" rather than getting two
    // blanks.
    return Aparar(SubstituirTudo(SubstituirTudo(_ATexto, cCrLf, " "), "\n", " "));
}

} // namespace

TDesfechoSinal DesfazerParaEncerrar(TExecutorSql& _AExecutor) {
    using TTransacao = TDesfechoSinal::TTransacao;
    _AExecutor.DescartarCancelamento();
    // A lost connection is reported without trying a rollback, since Desfazer would only raise
    // EConexaoPerdidaSql from ConferirConexao.
    if (_AExecutor.ConexaoPerdida())
        return {TTransacao::ConexaoPerdida, false, ""};
    // Read before the rollback, because a successful Desfazer clears the pending-changes flag.
    const bool alteracoes = _AExecutor.AlteracoesPendentes();
    try {
        _AExecutor.Desfazer();
    } catch (const EConexaoPerdidaSql& erro) {
        return {TTransacao::ConexaoPerdida, false, NumaLinha(erro.what())};
    } catch (const EErro& erro) {
        return {TTransacao::FalhaRollback, false, NumaLinha(erro.what())};
    }
    return {alteracoes ? TTransacao::Desfeitas : TTransacao::SemAlteracoes, false, ""};
}

std::string TextoEncerramentoSinal(int _ASinal, const TDesfechoSinal& _ADesfecho) {
    using TTransacao = TDesfechoSinal::TTransacao;
    std::string texto = "Quadrel encerrado pelo sinal " + std::to_string(_ASinal);
    if (const std::string nome = NomeSinal(_ASinal); !nome.empty())
        texto += " (" + nome + ")";
    texto += ": ";
    if (_ADesfecho.ComandoCancelado)
        texto += "o comando em execução foi cancelado; ";
    // FalhaRollback leaves the switch and gets the error text after it.
    switch (_ADesfecho.Transacao) {
    case TTransacao::SemExecutor:
        return texto + "o executor não chegou a abrir, nada a desfazer.";
    case TTransacao::SemAlteracoes:
        return texto + "nenhuma alteração pendente, nada a desfazer.";
    case TTransacao::Desfeitas:
        return texto + "as alterações pendentes foram desfeitas (Rollback), nada foi confirmado.";
    case TTransacao::ConexaoPerdida:
        return texto + "a conexão com o banco de dados estava perdida, nada foi confirmado.";
    case TTransacao::FalhaRollback:
        break;
    }
    return texto + "o Rollback falhou (" + _ADesfecho.Erro + "), nada foi confirmado.";
}
