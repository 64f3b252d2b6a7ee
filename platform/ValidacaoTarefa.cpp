/*
 * Rejects a task that a scheduler back end could not store faithfully. ValidarTarefa raises
 * std::runtime_error for the first rule broken, checking in this order: name, control characters,
 * absolute paths, start moment, day interval and time limit.
 */
#include "platform/ValidacaoTarefa.h"

#include "platform/CaminhosUtf8.h"
#include "platform/Citacao.h"

#include <stdexcept>

namespace plataforma {
namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool AnoBissexto(int ano) {
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

bool MomentoValido(const TMomentoTarefa& m) {
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Year, month, hour and minute are range-checked before dias[m.Mes - 1] is indexed, so the
    // index is always 0..11.
    if (m.Ano < 1970 || m.Ano > 9999 || m.Mes < 1 || m.Mes > 12 || m.Hora < 0 || m.Hora > 23 || m.Minuto < 0 ||
        m.Minuto > 59)
        return false;
    // Example: February 2024 allows day 29 (28 + 1); February 2023 rejects it.
    const int maximo = dias[m.Mes - 1] + (m.Mes == 2 && AnoBissexto(m.Ano) ? 1 : 0);
    return m.Dia >= 1 && m.Dia <= maximo;
}

} // namespace

void ValidarTarefa(const TTarefa& _ATarefa) {
    if (_ATarefa.Nome.empty())
        throw std::runtime_error("O agendamento não tem nome.");
    // Every text field is checked, empty ones too, and the message quotes the offending text.
    for (const std::string* texto : {&_ATarefa.Nome, &_ATarefa.Aplicacao, &_ATarefa.Parametros, &_ATarefa.PastaTrabalho,
                                     &_ATarefa.Comentario, &_ATarefa.Conta, &_ATarefa.RegistroIgnorada})
        if (TemCaractereControle(*texto))
            throw std::runtime_error("O agendamento não pode conter quebras de linha nem caracteres de controle: " +
                                     *texto);
    if (!CaminhoAbsoluto(_ATarefa.Aplicacao))
        throw std::runtime_error("O programa do agendamento precisa de um caminho completo: " + _ATarefa.Aplicacao);
    // An empty log path or working folder means not set and passes; only a non-empty one must be
    // absolute.
    if (!_ATarefa.RegistroIgnorada.empty() && !CaminhoAbsoluto(_ATarefa.RegistroIgnorada))
        throw std::runtime_error("O registro do agendamento precisa de um caminho completo: " +
                                 _ATarefa.RegistroIgnorada);
    if (!_ATarefa.PastaTrabalho.empty() && !CaminhoAbsoluto(_ATarefa.PastaTrabalho))
        throw std::runtime_error("A pasta do agendamento precisa de um caminho completo: " + _ATarefa.PastaTrabalho);
    if (!MomentoValido(_ATarefa.Inicio))
        throw std::runtime_error("Data ou hora de início inválida no agendamento.");
    // Both ends are enforced: 0 and 31 are both rejected.
    if (_ATarefa.IntervaloDias < 1 || _ATarefa.IntervaloDias > 30)
        throw std::runtime_error("O intervalo do agendamento deve ser de 1 a 30 dias.");
    // Zero passes; TextoServico writes no RuntimeMaxSec for it.
    if (_ATarefa.LimiteMinutos < 0)
        throw std::runtime_error("O tempo limite do agendamento não pode ser negativo.");
}

} // namespace plataforma
