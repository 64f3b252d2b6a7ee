/*
 * Reads a password as one line from the reader, with echo switched off for as long as the reader's
 * input allows it. A second entry is asked only when echo was actually off.
 */
#include "resgard/console/SenhaConsole.h"

#include "platform/Terminal.h"
#include "resgard/console/ErroComando.h"

#include <ostream>

std::string LerSenhaConsole(TLeitorLinhas& _ALeitor, std::ostream& _ASaida, const std::string& _ARotulo) {
    const plataforma::TEcoDesligado eco(_ALeitor.Entrada());
    _ASaida << _ARotulo << ": " << std::flush;
    const auto senha = _ALeitor.LerLinha();
    if (!eco.Desligado())
        _ASaida << std::endl; // nothing echoed the line end
    if (!senha)
        throw EErroComando("Fim da entrada: a senha não foi mudada.");
    // With echo off, a missing or differing second entry raises, and the first entry is then
    // discarded.
    if (eco.Desligado()) {
        _ASaida << "Repita a senha: " << std::flush;
        const auto repetida = _ALeitor.LerLinha();
        if (!repetida || *repetida != *senha)
            throw EErroComando("As senhas não conferem: a senha não foi mudada.");
    }
    return *senha;
}
