/*
 * Converts between a TTarefa and the Task Scheduler's definition XML. XmlTarefa validates the
 * task, then builds the XML as plain text, with every value passed through Elemento's escaping.
 * LerXmlTarefa parses with LerXml, reads fixed element paths back, and raises std::runtime_error
 * naming the task when a required part is missing. TarefaNossa reads only the Source element,
 * which XmlTarefa always writes as cOrigem. DuracaoEmMinutos turns ExecutionTimeLimit back into
 * minutes, reversing the PT<n>M that XmlTarefa writes.
 */
#include "platform/windows/TarefaXml.h"

#include "platform/ValidacaoTarefa.h"
#include "platform/windows/XmlSimples.h"

#include <cstdio>
#include <stdexcept>

namespace plataforma::windows {
namespace {

// Written as RegistrationInfo/Source and compared by TarefaNossa; a different value would stop
// tasks already written from being recognised.
constexpr const char* cOrigem = "Resgard";
// The scheduler's own limit when a definition names none.
constexpr int cLimitePadraoMinutos = 72 * 60;

std::string Elemento(const char* _ANome, const std::string& _ATexto) {
    return std::string("<") + _ANome + ">" + EscaparXml(_ATexto) + "</" + _ANome + ">";
}

std::string Booleano(bool _AValor) {
    return _AValor ? "true" : "false";
}

// An absent path and an empty element both give "", so every optional field reads back as empty
// either way.
std::string Texto(const TElementoXml& _ARaiz, std::string_view _ACaminho) {
    const TElementoXml* elemento = _ARaiz.Caminho(_ACaminho);
    return elemento != nullptr ? elemento->Texto : std::string();
}

// An xs:duration as the scheduler writes it (P3D, PT72H, PT90M, PT1H30M, PT0S) in whole minutes; years
// and months have no fixed length and are refused.
bool DuracaoEmMinutos(const std::string& _ATexto, int& _AMinutos) {
    // Needs the leading 'P' and at least one more character, so "P" alone is refused.
    if (_ATexto.size() < 2 || _ATexto[0] != 'P')
        return false;
    long long segundos = 0;
    bool tempo = false;
    // -1 means no digits since the last designator, so a designator with no number before it (as
    // in "PTH") is refused.
    long long numero = -1;
    for (size_t i = 1; i < _ATexto.size(); ++i) {
        const char c = _ATexto[i];
        if (c >= '0' && c <= '9') {
            numero = (numero < 0 ? 0 : numero) * 10 + (c - '0');
            // The cap keeps numero * 7 * 86400 well inside long long.
            if (numero > 100000000)
                return false;
            continue;
        }
        // 'T' is taken once, and only where no number is pending: "P1T" fails.
        if (c == 'T' && !tempo && numero < 0) {
            tempo = true;
            continue;
        }
        if (numero < 0)
            return false;
        // W and D only before T; H, M and S only after it. A month ("P1M") or a year fails,
        // because no branch takes it. PT1H30M gives 3600 + 1800 = 5400 seconds.
        if (!tempo && c == 'W')
            segundos += numero * 7 * 86400;
        else if (!tempo && c == 'D')
            segundos += numero * 86400;
        else if (tempo && c == 'H')
            segundos += numero * 3600;
        else if (tempo && c == 'M')
            segundos += numero * 60;
        else if (tempo && c == 'S')
            segundos += numero;
        else
            return false;
        numero = -1;
    }
    // Digits left without a designator, as in "PT90", are refused.
    if (numero >= 0)
        return false;
    // A limit of some seconds still ends the run: it is not "no limit".
    const long long minutos = (segundos + 59) / 60;
    // The division rounds up: PT30S gives (30 + 59) / 60 = 1 minute. PT0S gives 0, which XmlTarefa
    // writes back as PT0S.
    if (minutos > 0x7FFFFFFF)
        return false;
    _AMinutos = static_cast<int>(minutos);
    return true;
}

} // namespace

std::string XmlTarefa(const TTarefa& _ATarefa) {
    ValidarTarefa(_ATarefa);
    // snprintf cuts the text to fit the buffer rather than overflowing it. Seconds are always
    // written as 00.
    char inicio[32];
    std::snprintf(inicio, sizeof inicio, "%04d-%02d-%02dT%02d:%02d:00", _ATarefa.Inicio.Ano, _ATarefa.Inicio.Mes,
                  _ATarefa.Inicio.Dia, _ATarefa.Inicio.Hora, _ATarefa.Inicio.Minuto);
    std::string xml = "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
                      "  <RegistrationInfo>\n    " +
                      Elemento("Source", cOrigem) + "\n";
    if (!_ATarefa.Comentario.empty())
        xml += "    " + Elemento("Description", _ATarefa.Comentario) + "\n";
    if (!_ATarefa.RegistroIgnorada.empty())
        xml += "    " + Elemento("Documentation", _ATarefa.RegistroIgnorada) + "\n";
    xml += "  </RegistrationInfo>\n  <Triggers>\n    <CalendarTrigger>\n      " + Elemento("StartBoundary", inicio) +
           "\n      <Enabled>true</Enabled>\n      <ScheduleByDay>\n        " +
           Elemento("DaysInterval", std::to_string(_ATarefa.IntervaloDias)) +
           "\n      </ScheduleByDay>\n    </CalendarTrigger>\n  </Triggers>\n"
           "  <Principals>\n    <Principal id=\"Author\">\n";
    if (!_ATarefa.Conta.empty())
        xml += "      " + Elemento("UserId", _ATarefa.Conta) + "\n";
    // SomenteLogado picks InteractiveToken, else S4U. A LimiteMinutos of zero or less is written
    // as PT0S, which the scheduler takes as no limit.
    xml += std::string("      <LogonType>") + (_ATarefa.SomenteLogado ? "InteractiveToken" : "S4U") +
           "</LogonType>\n      <RunLevel>LeastPrivilege</RunLevel>\n    </Principal>\n  </Principals>\n"
           "  <Settings>\n"
           "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
           "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
           "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
           "    <StartWhenAvailable>false</StartWhenAvailable>\n"
           "    <RunOnlyIfIdle>false</RunOnlyIfIdle>\n"
           "    <Enabled>" +
           Booleano(_ATarefa.Habilitada) + "</Enabled>\n    " +
           Elemento("ExecutionTimeLimit",
                    _ATarefa.LimiteMinutos > 0 ? "PT" + std::to_string(_ATarefa.LimiteMinutos) + "M" : "PT0S") +
           "\n  </Settings>\n  <Actions Context=\"Author\">\n    <Exec>\n      " +
           Elemento("Command", _ATarefa.Aplicacao) + "\n";
    if (!_ATarefa.Parametros.empty())
        xml += "      " + Elemento("Arguments", _ATarefa.Parametros) + "\n";
    if (!_ATarefa.PastaTrabalho.empty())
        xml += "      " + Elemento("WorkingDirectory", _ATarefa.PastaTrabalho) + "\n";
    return xml + "    </Exec>\n  </Actions>\n</Task>\n";
}

// LerXml's parse errors are raised again, prefixed with the task's name.
TTarefa LerXmlTarefa(const std::string& _ANome, const std::string& _AXml) {
    TElementoXml raiz;
    try {
        raiz = LerXml(_AXml);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(_ANome + ": " + e.what());
    }
    // Only builds the error; each check throws it itself.
    const auto falta = [&](const char* _AQue) {
        return std::runtime_error(_ANome + ": o agendamento não tem " + _AQue + ".");
    };
    if (raiz.Nome != "Task")
        throw falta("uma definição de tarefa");
    TTarefa tarefa;
    tarefa.Nome = _ANome;
    tarefa.Comentario = Texto(raiz, "RegistrationInfo/Description");
    tarefa.RegistroIgnorada = Texto(raiz, "RegistrationInfo/Documentation");

    const TElementoXml* gatilho = raiz.Caminho("Triggers/CalendarTrigger");
    // Looked up before the check below, so a missing trigger must give nullptr here, not
    // dereference.
    const TElementoXml* intervalo = gatilho != nullptr ? gatilho->Caminho("ScheduleByDay/DaysInterval") : nullptr;
    if (gatilho == nullptr || gatilho->Filho("ScheduleByDay") == nullptr)
        throw falta("um gatilho diário");
    TMomentoTarefa& m = tarefa.Inicio;
    char separador = 0;
    // %c captures the separator so that it can be required to be 'T'. Any seconds after the
    // minutes are ignored.
    if (std::sscanf(Texto(*gatilho, "StartBoundary").c_str(), "%4d-%2d-%2d%c%2d:%2d", &m.Ano, &m.Mes, &m.Dia,
                    &separador, &m.Hora, &m.Minuto) != 6 ||
        separador != 'T')
        throw falta("um início válido");
    // The scheduler leaves DaysInterval out when it is 1.
    tarefa.IntervaloDias = intervalo != nullptr ? std::atoi(intervalo->Texto.c_str()) : 1;
    // atoi gives 0 for text that is not a number, so such text is refused here.
    if (tarefa.IntervaloDias < 1)
        throw falta("um intervalo de dias válido");

    const TElementoXml* exec = raiz.Caminho("Actions/Exec");
    if (exec == nullptr || Texto(*exec, "Command").empty())
        throw falta("um programa a executar");
    tarefa.Aplicacao = Texto(*exec, "Command");
    tarefa.Parametros = Texto(*exec, "Arguments");
    tarefa.PastaTrabalho = Texto(*exec, "WorkingDirectory");

    tarefa.Conta = Texto(raiz, "Principals/Principal/UserId");
    const std::string logon = Texto(raiz, "Principals/Principal/LogonType");
    // A missing LogonType counts as InteractiveToken; any other value, such as S4U, means the task
    // also runs while logged off.
    tarefa.SomenteLogado = logon.empty() || logon == "InteractiveToken";

    // Only the exact text "false" disables the task; a missing element leaves it enabled.
    tarefa.Habilitada = Texto(raiz, "Settings/Enabled") != "false";
    const TElementoXml* limite = raiz.Caminho("Settings/ExecutionTimeLimit");
    // The 72-hour default applies only when the element is absent. A present element that cannot
    // be read is an error, not the default.
    tarefa.LimiteMinutos = cLimitePadraoMinutos;
    if (limite != nullptr && !DuracaoEmMinutos(limite->Texto, tarefa.LimiteMinutos))
        throw falta("um tempo limite válido");
    return tarefa;
}

// A definition that cannot be parsed is simply not ours; the parse error is never raised.
bool TarefaNossa(const std::string& _AXml) {
    try {
        return Texto(LerXml(_AXml), "RegistrationInfo/Source") == cOrigem;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace plataforma::windows
