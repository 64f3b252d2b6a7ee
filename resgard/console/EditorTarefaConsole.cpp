/*
 * Walks a scheduled task's fields through terminal prompts and writes each accepted answer back
 * into the task in place. EditarTarefaConsole builds one TEditor and calls its typed askers in a
 * fixed order: task, then schedule, then settings. Each asker formats the field's current value
 * and hands Perguntar a lambda that parses the answer and stores it only when it is valid. The
 * editor keeps one end-of-input flag shared by all askers, so once the reader runs dry every later
 * field keeps its value without a prompt.
 */
#include "resgard/console/EditorTarefaConsole.h"

#include "common/Texto.h"

#include <cstdio>
#include <functional>
#include <ostream>

namespace {

class TEditor {
public:
    TEditor(TLeitorLinhas& _ALeitor, std::ostream& _ASaida) : FLeitor(_ALeitor), FSaida(_ASaida) {}

    void Texto(const char* _ARotulo, std::string& _AValor) {
        Perguntar(_ARotulo, _AValor, [&](const std::string& r) {
            _AValor = r;
            return true;
        });
    }
    // After ASCII lowercasing, "s" or "sim" sets true and "n", "nao" or "não" sets false; any
    // other answer returns false, so Perguntar reports it and asks again.
    void Marca(const char* _ARotulo, bool& _AValor) {
        Perguntar(std::string(_ARotulo) + " (s/n)", _AValor ? "s" : "n", [&](const std::string& r) {
            const std::string resposta = MinusculasAscii(r);
            if (resposta == "s" || resposta == "sim")
                return _AValor = true, true;
            if (resposta == "n" || resposta == "nao" || resposta == "não")
                return _AValor = false, true;
            return false;
        });
    }
    void Numero(const char* _ARotulo, int& _AValor, int _AMinimo, int _AMaximo) {
        Perguntar(_ARotulo, std::to_string(_AValor), [&](const std::string& r) {
            int valor = 0;
            char resto = 0;
            // The trailing %c catches text after the number. "12" scans one item and is stored,
            // while "12x" scans two and is refused. Any value outside [_AMinimo, _AMaximo] is also
            // refused, such as 31 for the 1 to 30 interval.
            if (std::sscanf(r.c_str(), "%d%c", &valor, &resto) != 1 || valor < _AMinimo || valor > _AMaximo)
                return false;
            return _AValor = valor, true;
        });
    }
    void Data(plataforma::TMomentoTarefa& _AInicio) {
        char atual[16];
        // The buffer holds "dd/mm/aaaa" and its terminator; snprintf cuts rather than overruns if
        // a field prints more digits.
        std::snprintf(atual, sizeof atual, "%02d/%02d/%04d", _AInicio.Dia, _AInicio.Mes, _AInicio.Ano);
        Perguntar("Data de início (dd/mm/aaaa)", atual, [&](const std::string& r) {
            int dia = 0, mes = 0, ano = 0;
            // Each part is range-checked on its own. "05/03/2025" stores Dia 5, Mes 3 and Ano
            // 2025; a year before 1970 or a part that does not scan sends the prompt round again.
            if (std::sscanf(r.c_str(), "%d/%d/%d", &dia, &mes, &ano) != 3 || dia < 1 || dia > 31 || mes < 1 ||
                mes > 12 || ano < 1970)
                return false;
            _AInicio.Dia = dia, _AInicio.Mes = mes, _AInicio.Ano = ano;
            return true;
        });
    }
    void Hora(plataforma::TMomentoTarefa& _AInicio) {
        char atual[8];
        std::snprintf(atual, sizeof atual, "%02d:%02d", _AInicio.Hora, _AInicio.Minuto);
        Perguntar("Hora de início (hh:mm)", atual, [&](const std::string& r) {
            int hora = 0, minuto = 0;
            if (std::sscanf(r.c_str(), "%d:%d", &hora, &minuto) != 2 || hora < 0 || hora > 23 || minuto < 0 ||
                minuto > 59)
                return false;
            _AInicio.Hora = hora, _AInicio.Minuto = minuto;
            return true;
        });
    }

private:
    // Asks until the answer is empty (keep), valid, or the input ends (keep this and every later field).
    void Perguntar(const std::string& _ARotulo, const std::string& _AAtual,
                   const std::function<bool(const std::string&)>& _AAplicar) {
        // Once FFim is set the loop body never runs, so every later field returns at once with its
        // value untouched.
        while (!FFim) {
            FSaida << _ARotulo << " [" << _AAtual << "]: " << std::flush;
            const auto linha = FLeitor.LerLinha();
            // End of input sets the shared flag, and the newline closes the prompt line that was
            // left open without a line break.
            if (!linha) {
                FFim = true;
                FSaida << std::endl;
                return;
            }
            const std::string resposta = Aparar(*linha);
            // An empty answer never reaches _AAplicar, so the current value stays. A refused one
            // prints the message and repeats the prompt with the same current value.
            if (resposta.empty() || _AAplicar(resposta))
                return;
            FSaida << "Valor inválido." << std::endl;
        }
    }

    TLeitorLinhas& FLeitor;
    std::ostream& FSaida;
    bool FFim = false;
};

} // namespace

void EditarTarefaConsole(TLeitorLinhas& _ALeitor, std::ostream& _ASaida, plataforma::TTarefa& _ATarefa) {
    TEditor editor(_ALeitor, _ASaida);
    _ASaida << "Agendamento \"" << _ATarefa.Nome << "\" (Enter mantém o valor entre colchetes)" << std::endl;
    _ASaida << "-- Tarefa (executar como " << _ATarefa.Conta << ")" << std::endl;
    // Conta is only shown in the heading; no prompt edits it.
    editor.Texto("Executar", _ATarefa.Aplicacao);
    editor.Texto("Parâmetros", _ATarefa.Parametros);
    editor.Texto("Iniciar em", _ATarefa.PastaTrabalho);
    editor.Texto("Comentários", _ATarefa.Comentario);
    editor.Marca("Habilitada", _ATarefa.Habilitada);
    _ASaida << "-- Agendar" << std::endl;
    editor.Data(_ATarefa.Inicio);
    editor.Hora(_ATarefa.Inicio);
    editor.Numero("A cada quantos dias (1 a 30)", _ATarefa.IntervaloDias, 1, 30);
    _ASaida << "-- Configurações" << std::endl;
    editor.Marca("Executar somente se o usuário estiver conectado", _ATarefa.SomenteLogado);
    // The upper bound 999 * 60 gives 59940 minutes, or 999 hours.
    editor.Numero("Interromper após quantos minutos (0 = sem limite)", _ATarefa.LimiteMinutos, 0, 999 * 60);
    // On a server nobody may be logged on at the time: the runs would never happen, so the user is told now.
    if (_ATarefa.SomenteLogado) {
        char hora[8];
        std::snprintf(hora, sizeof hora, "%02d:%02d", _ATarefa.Inicio.Hora, _ATarefa.Inicio.Minuto);
        _ASaida << "Atenção: a execução das " << hora << " é pulada enquanto " << _ATarefa.Conta
                << " não estiver conectado (\"Executar somente se o usuário estiver conectado\"); no crontab, cada "
                   "execução pulada deixa uma linha no registro do trabalho e na saída de erros."
                << std::endl;
    }
}
