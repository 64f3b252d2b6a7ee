/*
 * Writes a scheduled task as one crontab line and reads such a line back into a task. LinhaCron
 * builds the command from guards joined by "&&" (the start date, then the logged-on check when
 * asked for), an optional cd and an exec of the program, then appends a marker comment carrying
 * the escaped name, comment, account and record. LerLinhaCron finds that marker and reads those
 * fields first. It then reads the schedule fields and splits the command with PalavrasShell, after
 * ComandoDoCron has undone cron's "%" handling. The reader consumes the writer's word sequences in
 * the same order the writer emits them, and gives no task when a required part is not where the
 * writer puts it.
 */
#include "platform/AgendadorCron.h"

#include "platform/Citacao.h"
#include "platform/ValidacaoTarefa.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace plataforma {
namespace {

// LerLinhaCron looks for the last occurrence, so the fields after it are read from the line's end.
constexpr const char* cMarcador = " # resgard-tarefa: ";
// The "%" are written as "\%" because cron ends a command at a bare "%". The eight-digit YYYYMMDD
// text compares as a number, so the command goes on only from the start day on.
constexpr const char* cGuardaData = "test \"$(date +\\%Y\\%m\\%d)\" -ge ";
// A start while the user is not logged on is skipped, and says so: a line on standard error (cron mails it)
// and, when the task names one, in the program's record of the job.
constexpr const char* cTesteSessao = "who | grep -q \"^$LOGNAME \"";
// Sets m to a timestamped message and sends it to standard error; GuardaSessao may also append $m
// to the record file.
constexpr const char* cAvisoSessao =
    "m=\"$(date '+\\%Y-\\%m-\\%d \\%H:\\%M:\\%S') [$$] Execução agendada não feita: $LOGNAME não está conectado e a "
    "tarefa só roda com o usuário conectado.\"; echo \"$m\" >&2; ";
// Cron reads at most this many bytes of a line's command.
constexpr size_t cTamanhoMaximoComando = 998;

// What cron does to a command before /bin/sh sees it: "\%" becomes "%", and a bare "%" ends the command.
std::string ComandoDoCron(const std::string& comando) {
    std::string resultado;
    for (size_t i = 0; i < comando.size(); ++i) {
        // "\%" is one "%" for the shell, and both characters are consumed.
        if (comando[i] == '\\' && i + 1 < comando.size() && comando[i + 1] == '%') {
            resultado += '%';
            ++i;
        } else if (comando[i] == '%') {
            // A bare "%" ends the command; cron passes what follows as input, and it is dropped
            // here.
            break;
        } else {
            resultado += comando[i];
            // Any other backslash is copied together with the next character. So in x\\%y the pair
            // of backslashes is copied whole, the "%" after them is bare, and the result is x\\.
            if (comando[i] == '\\' && i + 1 < comando.size())
                resultado += comando[++i];
        }
    }
    return resultado;
}

// The words of a shell command as LinhaCron writes it: blanks separate, '...' and "..." quote, a backslash
// outside quotes takes the next character, "#" at a word's start begins the comment.
std::vector<std::string> PalavrasShell(const std::string& comando) {
    std::vector<std::string> palavras;
    size_t i = 0;
    while (i < comando.size()) {
        // Only the space character separates words; the writer puts no tabs between them.
        if (comando[i] == ' ') {
            ++i;
            continue;
        }
        if (comando[i] == '#')
            break;
        std::string palavra;
        while (i < comando.size() && comando[i] != ' ') {
            const char c = comando[i++];
            // Single quotes take everything up to the next quote literally, with no escapes.
            if (c == '\'') {
                const size_t fim = comando.find('\'', i);
                if (fim == std::string::npos)
                    throw std::runtime_error("aspas sem fim");
                palavra += comando.substr(i, fim - i);
                i = fim + 1;
            } else if (c == '"') {
                for (; i < comando.size() && comando[i] != '"'; ++i)
                    palavra += comando[i] == '\\' && i + 1 < comando.size() ? comando[++i] : comando[i];
                // Running off the end means no closing quote; otherwise the i++ steps over the
                // closing quote.
                if (i++ >= comando.size())
                    throw std::runtime_error("aspas sem fim");
            } else if (c == '\\' && i < comando.size()) {
                palavra += comando[i++];
            } else {
                palavra += c;
            }
        }
        // An empty word is kept, so '' read back stays an empty argument.
        palavras.push_back(palavra);
    }
    return palavras;
}

// Skips spaces, returns the next space-free field and leaves posicao after it; "" once the text is
// used up.
std::string Campo(const std::string& texto, size_t& posicao) {
    while (posicao < texto.size() && texto[posicao] == ' ')
        ++posicao;
    const size_t inicio = posicao;
    while (posicao < texto.size() && texto[posicao] != ' ')
        ++posicao;
    return texto.substr(inicio, posicao - inicio);
}

// A marker word that may be empty: written after a ":".
std::string CampoOpcional(const std::string& texto, size_t& posicao) {
    const std::string campo = Campo(texto, posicao);
    // For example ":" reads as "" and ":abc" as "abc".
    return campo.empty() || campo[0] != ':' ? campo : campo.substr(1);
}

// When who does not list the user, the inner block reports the skip and ends in false, so the "&&"
// after the guard stops the run. The result reads { test || { warning; [record;] false; }; } &&.
std::string GuardaSessao(const std::string& registro) {
    std::string guarda = "{ " + std::string(cTesteSessao) + " || { " + cAvisoSessao;
    if (!registro.empty())
        guarda += "printf '\\%s\\n\\n' \"$m\" >> " + PalavraCron(registro) + " ; ";
    return guarda + "false; }; } && ";
}

// All or nothing: i moves only when every expected word matched in a row.
bool Consumir(const std::vector<std::string>& palavras, size_t& i, const std::vector<std::string>& esperadas) {
    for (size_t k = 0; k < esperadas.size(); ++k)
        if (i + k >= palavras.size() || palavras[i + k] != esperadas[k])
            return false;
    i += esperadas.size();
    return true;
}

// The logged-on check as GuardaSessao writes it for the task's record, or in its older form, which said
// nothing about a skipped start.
bool ConsumirGuardaSessao(const std::vector<std::string>& palavras, size_t& i, const TTarefa& tarefa) {
    // The newer form is matched by rendering GuardaSessao again from the task's record and
    // splitting it the same way. So the record must already be read from the marker, which
    // LerLinhaCron does before calling this.
    return Consumir(palavras, i, {"who", "|", "grep", "-q", "^$LOGNAME ", "&&"}) ||
           Consumir(palavras, i, PalavrasShell(ComandoDoCron(GuardaSessao(tarefa.RegistroIgnorada))));
}

} // namespace

std::string LinhaCron(const TTarefa& _ATarefa) {
    // Validation comes first, so every value below is one ValidarTarefa accepted.
    ValidarTarefa(_ATarefa);
    char data[16];
    std::snprintf(data, sizeof data, "%04d%02d%02d", _ATarefa.Inicio.Ano, _ATarefa.Inicio.Mes, _ATarefa.Inicio.Dia);
    std::string comando = cGuardaData + std::string(data) + " && ";
    if (_ATarefa.SomenteLogado)
        comando += GuardaSessao(_ATarefa.RegistroIgnorada);
    if (!_ATarefa.PastaTrabalho.empty())
        comando += "cd " + PalavraCron(_ATarefa.PastaTrabalho) + " && ";
    comando += "exec ";
    if (_ATarefa.LimiteMinutos > 0)
        comando += "timeout " + std::to_string(_ATarefa.LimiteMinutos) + "m ";
    comando += PalavraCron(_ATarefa.Aplicacao);
    for (const auto& argumento : DividirParametros(_ATarefa.Parametros))
        comando += ' ' + PalavraCron(argumento);
    // Only the command is measured, not the marker comment appended after it.
    if (comando.size() > cTamanhoMaximoComando)
        throw std::runtime_error("A linha de comando do agendamento é longa demais para o cron.");
    const std::string dias = _ATarefa.IntervaloDias > 1 ? "*/" + std::to_string(_ATarefa.IntervaloDias) : "*";
    // A disabled task stays in the crontab as a line commented out with "#", marker included, so
    // LerLinhaCron still finds it. For example, minute 30 and hour 2, enabled, give "30 2 * * *
    // test ... && exec ... # resgard-tarefa: name :comment :account".
    return std::string(_ATarefa.Habilitada ? "" : "#") + std::to_string(_ATarefa.Inicio.Minuto) + " " +
           std::to_string(_ATarefa.Inicio.Hora) + " " + dias + " * * " + comando + cMarcador +
           EscaparNomeSystemd(_ATarefa.Nome) + " :" + EscaparNomeSystemd(_ATarefa.Comentario) + " :" +
           EscaparNomeSystemd(_ATarefa.Conta) +
           (_ATarefa.RegistroIgnorada.empty() ? "" : " :" + EscaparNomeSystemd(_ATarefa.RegistroIgnorada));
}

std::optional<TTarefa> LerLinhaCron(const std::string& _ALinha) {
    const size_t marcador = _ALinha.rfind(cMarcador);
    if (marcador == std::string::npos)
        return std::nullopt;
    try {
        TTarefa tarefa;
        size_t posicao = marcador + std::string(cMarcador).size();
        tarefa.Nome = DesescaparNomeSystemd(Campo(_ALinha, posicao));
        tarefa.Comentario = DesescaparNomeSystemd(CampoOpcional(_ALinha, posicao));
        tarefa.Conta = DesescaparNomeSystemd(CampoOpcional(_ALinha, posicao));
        tarefa.RegistroIgnorada = DesescaparNomeSystemd(CampoOpcional(_ALinha, posicao));
        // A marker with no name is not a line written by LinhaCron.
        if (tarefa.Nome.empty())
            return std::nullopt;

        const std::string linha = _ALinha.substr(0, marcador);
        posicao = 0;
        // "#" at the very start marks a disabled task; reading of the schedule starts after it.
        tarefa.Habilitada = linha.empty() || linha[0] != '#';
        if (!tarefa.Habilitada)
            posicao = 1;
        // atoi gives 0 for a field that is not a number.
        tarefa.Inicio.Minuto = std::atoi(Campo(linha, posicao).c_str());
        tarefa.Inicio.Hora = std::atoi(Campo(linha, posicao).c_str());
        const std::string dias = Campo(linha, posicao);
        tarefa.IntervaloDias = dias.rfind("*/", 0) == 0 ? std::atoi(dias.c_str() + 2) : 1;
        // Skips the month and day-of-week fields, which LinhaCron always writes as "*".
        for (int k = 0; k < 2; ++k)
            Campo(linha, posicao);
        const auto palavras = PalavrasShell(ComandoDoCron(linha.substr(posicao)));

        size_t i = 0;
        // The date guard may be absent, and the start date then keeps its default. When the guard
        // is present, a date that is not eight characters long, or a missing "&&" after it,
        // rejects the line.
        if (Consumir(palavras, i, {"test", "$(date +%Y%m%d)", "-ge"}) && i < palavras.size()) {
            const std::string& data = palavras[i++];
            if (data.size() != 8 || !Consumir(palavras, i, {"&&"}))
                return std::nullopt;
            tarefa.Inicio.Ano = std::atoi(data.substr(0, 4).c_str());
            tarefa.Inicio.Mes = std::atoi(data.substr(4, 2).c_str());
            tarefa.Inicio.Dia = std::atoi(data.substr(6, 2).c_str());
        }
        tarefa.SomenteLogado = ConsumirGuardaSessao(palavras, i, tarefa);
        if (Consumir(palavras, i, {"cd"})) {
            if (i >= palavras.size())
                return std::nullopt;
            tarefa.PastaTrabalho = palavras[i++];
            if (!Consumir(palavras, i, {"&&"}))
                return std::nullopt;
        }
        // After the optional guards and cd, only an exec can begin the program part.
        if (!Consumir(palavras, i, {"exec"}))
            return std::nullopt;
        if (Consumir(palavras, i, {"timeout"}) && i < palavras.size())
            tarefa.LimiteMinutos = std::atoi(palavras[i++].c_str());
        if (i >= palavras.size())
            return std::nullopt;
        tarefa.Aplicacao = palavras[i++];
        // Whatever words are left are the program's parameters, joined again in the form
        // DividirParametros splits.
        tarefa.Parametros = JuntarParametros(std::vector<std::string>(palavras.begin() + i, palavras.end()));
        return tarefa;
    } catch (const std::runtime_error&) {
        // PalavrasShell throws on an unclosed quote; such a line gives no task.
        return std::nullopt;
    }
}

} // namespace plataforma
