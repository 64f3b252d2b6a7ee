/*
 * Stores each task as a pair of systemd user units, "resgard-<escaped name>.service" and ".timer",
 * in one folder. Gravar builds both texts, which validates the task, replaces the files, reloads
 * the manager and then enables or disables the timer. Ler parses back the keys and the ExecStart
 * and OnCalendar forms that Gravar writes, and asks the manager whether the timer is enabled.
 * Fields systemd has no key for go into an [X-Resgard] section of the service.
 */
#include "platform/AgendadorSystemd.h"

#include "platform/ArquivosTexto.h"
#include "platform/Citacao.h"
#include "platform/ErroSistema.h"
#include "platform/GravacaoSegura.h"
#include "platform/ValidacaoTarefa.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace plataforma {
namespace {

constexpr const char* cPrefixo = "resgard-";
// Limit on a unit's name; Gravar checks it on the ".service" name, the longer of the two.
constexpr size_t cTamanhoMaximoUnidade = 255;

std::string DoisDigitos(int valor) {
    char texto[16];
    // Zero-padded to two digits: 7 becomes "07".
    std::snprintf(texto, sizeof texto, "%02d", valor);
    return texto;
}

// The value of "Chave=" in a unit's text (the first one), or nothing.
bool ValorUnidade(const std::string& texto, const std::string& chave, std::string& valor) {
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos)
            fim = texto.size();
        const std::string linha = texto.substr(inicio, fim - inicio);
        // Matches only "Chave=" exactly at the start of a line, with no trimming; the first match
        // in any section wins.
        if (linha.compare(0, chave.size() + 1, chave + "=") == 0) {
            valor = linha.substr(chave.size() + 1);
            return true;
        }
        // After the last line, fim + 1 passes the end and the loop stops.
        inicio = fim + 1;
    }
    return false;
}

// Turns each "%%" into "%" and leaves a lone "%" alone: "a%%b" becomes "a%b".
std::string SemEspecificadores(const std::string& valor) {
    std::string texto;
    for (size_t i = 0; i < valor.size(); ++i) {
        texto += valor[i];
        if (valor[i] == '%' && i + 1 < valor.size() && valor[i + 1] == '%')
            ++i;
    }
    return texto;
}

// The words of a command line as LinhaExecSystemd writes them: double-quoted, with backslash escapes,
// "%%" and "$$".
std::vector<std::string> LerLinhaExec(const std::string& linha) {
    std::vector<std::string> palavras;
    size_t i = 0;
    while (i < linha.size()) {
        if (linha[i] == ' ') {
            ++i;
            continue;
        }
        // Words are separated by spaces, and each must be wrapped in double quotes.
        if (linha[i] != '"')
            throw std::runtime_error("Linha de comando da unidade não reconhecida: " + linha);
        std::string palavra;
        for (++i; i < linha.size() && linha[i] != '"'; ++i) {
            // A backslash takes the next character literally, and "%%" and "$$" each collapse to
            // one character.
            if (linha[i] == '\\' && i + 1 < linha.size())
                palavra += linha[++i];
            else if ((linha[i] == '%' || linha[i] == '$') && i + 1 < linha.size() && linha[i + 1] == linha[i])
                palavra += linha[i++];
            else
                palavra += linha[i];
        }
        // An unclosed quote is rejected.
        if (i >= linha.size())
            throw std::runtime_error("Linha de comando da unidade não reconhecida: " + linha);
        ++i;
        palavras.push_back(palavra);
    }
    return palavras;
}

// The start and the interval out of the timer's calendar expressions as ExpressoesCalendario writes them:
// the first gives the start, the last (every later year, from the 1st) the interval.
void LerCalendario(const std::string& timer, TTarefa& tarefa) {
    std::vector<std::string> expressoes;
    // Looks for "\nOnCalendar=", so only keys at the start of a line count; 12 is the length of
    // that literal.
    for (size_t inicio = timer.find("\nOnCalendar="); inicio != std::string::npos;
         inicio = timer.find("\nOnCalendar=", inicio + 1)) {
        const size_t valor = inicio + 12;
        expressoes.push_back(timer.substr(valor, timer.find('\n', valor) - valor));
    }
    TMomentoTarefa& m = tarefa.Inicio;
    const size_t blanco = expressoes.empty() ? std::string::npos : expressoes.front().find(' ');
    // "%d-%d-%d" stops at a "/N" after the day, so the day still reads correctly; the time is
    // parsed from the first space on.
    if (blanco == std::string::npos ||
        std::sscanf(expressoes.front().c_str(), "%d-%d-%d", &m.Ano, &m.Mes, &m.Dia) != 3 ||
        std::sscanf(expressoes.front().c_str() + blanco, "%d:%d", &m.Hora, &m.Minuto) != 2)
        throw std::runtime_error("OnCalendar não reconhecido: " + (expressoes.empty() ? "" : expressoes.front()));
    const size_t passo = expressoes.back().find("-01/");
    // The last expression, "YYYY/1-*-01/N ...", gives N after "-01/". Without that step the
    // interval falls back to 1.
    tarefa.IntervaloDias = passo == std::string::npos ? 1 : std::atoi(expressoes.back().c_str() + passo + 4);
}

} // namespace

std::string PastaUnidadesUsuario() {
    return PastaXdg("XDG_CONFIG_HOME", ".config") + "systemd/user/";
}

std::string NomeUnidadeTarefa(const std::string& _ANome, const std::string& _ASufixo) {
    return cPrefixo + EscaparNomeSystemd(_ANome) + _ASufixo;
}

std::vector<std::string> ExpressoesCalendario(const TMomentoTarefa& _AInicio, int _AIntervaloDias) {
    // The union of: the rest of the start month from the start day, the rest of the start year, every later
    // year; each every N days of the month at the time of day. systemd takes "A/B" only while A + B stays
    // within the field's range.
    const auto repetido = [](int inicio, int passo, int maximo) {
        // Example: start 2024-03-20 with N = 7 gives "2024-03-20/7", "2024-04/1-01/7" and
        // "2025/1-*-01/7", each followed by the time. A start day of 28 gives plain "28", because
        // 28 + 7 > 31. In every later month the days counted run from the 1st.
        return DoisDigitos(inicio) + (inicio + passo <= maximo ? '/' + std::to_string(passo) : "");
    };
    const std::string hora = ' ' + DoisDigitos(_AInicio.Hora) + ":" + DoisDigitos(_AInicio.Minuto) + ":00";
    const std::string ano = std::to_string(_AInicio.Ano);
    std::vector<std::string> expressoes;
    expressoes.push_back(ano + "-" + DoisDigitos(_AInicio.Mes) + "-" + repetido(_AInicio.Dia, _AIntervaloDias, 31) +
                         hora);
    // In December the rest of the year is empty, and 13 would be outside the month field, so the
    // second expression is left out.
    if (_AInicio.Mes < 12)
        expressoes.push_back(ano + "-" + repetido(_AInicio.Mes + 1, 1, 12) + "-" + repetido(1, _AIntervaloDias, 31) +
                             hora);
    // Seconds are always ":00", taken from the shared time text.
    expressoes.push_back(std::to_string(_AInicio.Ano + 1) + "/1-*-" + repetido(1, _AIntervaloDias, 31) + hora);
    return expressoes;
}

std::string TextoServico(const TTarefa& _ATarefa) {
    // Validation comes first; among other things, no control character can then break the unit's
    // line structure.
    ValidarTarefa(_ATarefa);
    // The program plus its split parameters become the quoted words of ExecStart.
    std::vector<std::string> palavras{_ATarefa.Aplicacao};
    for (auto& argumento : DividirParametros(_ATarefa.Parametros))
        palavras.push_back(argumento);
    std::string texto = "# Agendamento do Resgard; o programa grava este arquivo.\n[Unit]\nDescription=" +
                        ValorSystemd(_ATarefa.Comentario) + "\n\n[Service]\nType=exec\n";
    if (!_ATarefa.PastaTrabalho.empty())
        texto += "WorkingDirectory=" + ValorSystemd(_ATarefa.PastaTrabalho) + "\n";
    texto += "ExecStart=" + LinhaExecSystemd(palavras) + "\n";
    // Zero means no limit. The value carries a "min" suffix, which Ler strips with atoi.
    if (_ATarefa.LimiteMinutos > 0)
        texto += "RuntimeMaxSec=" + std::to_string(_ATarefa.LimiteMinutos) + "min\n";
    // systemd ignores sections named X-..., so the fields it does not know are stored there
    // unescaped; validation has already kept line breaks out of them.
    texto +=
        "\n[X-Resgard]\nConta=" + _ATarefa.Conta + "\nSomenteLogado=" + (_ATarefa.SomenteLogado ? "1" : "0") + "\n";
    if (!_ATarefa.RegistroIgnorada.empty())
        texto += "RegistroIgnorada=" + _ATarefa.RegistroIgnorada + "\n";
    return texto;
}

std::string TextoTimer(const TTarefa& _ATarefa) {
    ValidarTarefa(_ATarefa);
    std::string texto = "# Agendamento do Resgard; o programa grava este arquivo.\n[Unit]\nDescription=" +
                        ValorSystemd(_ATarefa.Comentario) + "\n\n[Timer]\n";
    for (const auto& expressao : ExpressoesCalendario(_ATarefa.Inicio, _ATarefa.IntervaloDias))
        texto += "OnCalendar=" + expressao + "\n";
    // Unit= ties the timer to its service, and WantedBy=timers.target gives enabling a target to
    // attach to.
    return texto + "Unit=" + NomeUnidadeTarefa(_ATarefa.Nome, ".service") + "\n\n[Install]\nWantedBy=timers.target\n";
}

TAgendadorSystemd::TAgendadorSystemd(TGerenciadorSystemd& _AGerenciador, std::string _APastaUnidades)
    : FGerenciador(_AGerenciador), FPasta(std::move(_APastaUnidades)) {
    // Adds a trailing slash so Caminho can simply concatenate the folder and the unit name.
    if (!FPasta.empty() && FPasta.back() != '/')
        FPasta += '/';
}

std::string TAgendadorSystemd::Caminho(const std::string& _ANome, const std::string& _ASufixo) const {
    return FPasta + NomeUnidadeTarefa(_ANome, _ASufixo);
}

std::vector<std::string> TAgendadorSystemd::Listar() {
    const std::string prefixo = cPrefixo;
    const std::string sufixo = ".timer";
    std::vector<std::string> nomes;
    for (const auto& arquivo : ListarPasta(FPasta)) {
        // The name must be strictly longer than prefix plus suffix, so "resgard-.timer" with an
        // empty name is skipped.
        if (arquivo.size() <= prefixo.size() + sufixo.size() || arquivo.compare(0, prefixo.size(), prefixo) != 0 ||
            arquivo.compare(arquivo.size() - sufixo.size(), sufixo.size(), sufixo) != 0)
            continue;
        // A name that DesescaparNomeSystemd rejects is left out instead of failing the whole
        // listing.
        try {
            nomes.push_back(
                DesescaparNomeSystemd(arquivo.substr(prefixo.size(), arquivo.size() - prefixo.size() - sufixo.size())));
        } catch (const std::runtime_error&) {
            // Not a unit that we wrote.
        }
    }
    return nomes;
}

TTarefa TAgendadorSystemd::Ler(const std::string& _ANome) {
    std::string servico;
    std::string timer;
    // Both files must exist; either one missing is reported as not found.
    for (auto [sufixo, texto] : {std::pair{".service", &servico}, std::pair{".timer", &timer}})
        if (!LerArquivoSeExiste(Caminho(_ANome, sufixo), *texto))
            throw std::runtime_error(Caminho(_ANome, sufixo) + ": " + TextoErro(ENOENT));
    TTarefa tarefa;
    tarefa.Nome = _ANome;
    std::string valor;
    if (ValorUnidade(servico, "Description", valor))
        tarefa.Comentario = SemEspecificadores(valor);
    if (ValorUnidade(servico, "WorkingDirectory", valor))
        tarefa.PastaTrabalho = SemEspecificadores(valor);
    if (!ValorUnidade(servico, "ExecStart", valor))
        throw std::runtime_error(Caminho(_ANome, ".service") + ": ExecStart ausente");
    auto palavras = LerLinhaExec(valor);
    if (palavras.empty())
        throw std::runtime_error(Caminho(_ANome, ".service") + ": ExecStart vazio");
    tarefa.Aplicacao = palavras.front();
    tarefa.Parametros = JuntarParametros(std::vector<std::string>(palavras.begin() + 1, palavras.end()));
    if (ValorUnidade(servico, "RuntimeMaxSec", valor))
        tarefa.LimiteMinutos = std::atoi(valor.c_str());
    if (ValorUnidade(servico, "Conta", valor))
        tarefa.Conta = valor;
    // A missing key counts as true; only "0" means false.
    tarefa.SomenteLogado = !ValorUnidade(servico, "SomenteLogado", valor) || valor != "0";
    if (ValorUnidade(servico, "RegistroIgnorada", valor))
        tarefa.RegistroIgnorada = valor;
    LerCalendario(timer, tarefa);
    // Enabled state comes from the manager, not from the files.
    tarefa.Habilitada = FGerenciador.Habilitada(NomeUnidadeTarefa(_ANome, ".timer"));
    return tarefa;
}

void TAgendadorSystemd::Gravar(const TTarefa& _ATarefa) {
    const std::string servico = TextoServico(_ATarefa);
    const std::string timer = TextoTimer(_ATarefa);
    // The length is checked before anything is written, so a rejected name leaves no files behind.
    if (NomeUnidadeTarefa(_ATarefa.Nome, ".service").size() > cTamanhoMaximoUnidade)
        throw std::runtime_error("Nome de agendamento longo demais para uma unidade do systemd: " + _ATarefa.Nome);
    CriarPastas(FPasta);
    try {
        GravarArquivoSubstituindo(Caminho(_ATarefa.Nome, ".service"), servico, false);
        GravarArquivoSubstituindo(Caminho(_ATarefa.Nome, ".timer"), timer, false);
    } catch (const std::system_error& e) {
        throw std::runtime_error(e.what());
    }
    // Reloading before enabling lets the manager see the new or changed files.
    FGerenciador.RecarregarUnidades();
    const std::string unidade = NomeUnidadeTarefa(_ATarefa.Nome, ".timer");
    if (_ATarefa.Habilitada)
        FGerenciador.HabilitarAgora(unidade);
    else
        FGerenciador.DesabilitarAgora(unidade);
}

void TAgendadorSystemd::Excluir(const std::string& _ANome) {
    std::string timer;
    // Only the timer file decides whether the task exists; the service file is removed after it.
    if (!LerArquivoSeExiste(Caminho(_ANome, ".timer"), timer))
        throw std::runtime_error(Caminho(_ANome, ".timer") + ": " + TextoErro(ENOENT));
    // The timer is disabled while its file still exists, and the manager is reloaded once both
    // files are gone.
    FGerenciador.DesabilitarAgora(NomeUnidadeTarefa(_ANome, ".timer"));
    ExcluirArquivo(Caminho(_ANome, ".timer"), true);
    ExcluirArquivo(Caminho(_ANome, ".service"), false);
    FGerenciador.RecarregarUnidades();
}

} // namespace plataforma
