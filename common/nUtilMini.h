#pragma once

// Text routines for tokens, lists and collected messages, the microsecond timer, the program's temporary
// folder and the message box.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The token at posicao (from 1); posicao moves past the token and its separator.
std::string PegarToken(const std::string& _ATexto, int64_t& _APosicao, const std::string& _ASeparador);
// The first token; _ATexto loses that token and its separator.
std::string CortarToken(std::string& _ATexto, const std::string& _ASeparador);
// The first token; the text stays as it was.
std::string PrimeiroToken(const std::string& _ATexto, const std::string& _ASeparador);
std::vector<std::string> DividirTexto(std::string _ATexto, const std::string& _ASeparador);

// Appends _AEntrada to _AColetado, with _ASeparador between entries; with _ASomenteSeAusente, an entry that is
// already there (ignoring the case of ASCII letters) is not added again.
void AcrescentarTexto(std::string& _AColetado, const std::string& _AEntrada, const std::string& _ASeparador = "\r\n",
                      bool _ASomenteSeAusente = false);

// Shows the text in a message box with an OK button and waits. The front end decides what a message box is.
void MostrarMensagem(const std::string& _ATexto);
using TExibidorMensagem = std::function<void(const std::string&)>;
// Returns the previous one, so that a front end can put it back when it ends.
TExibidorMensagem DefinirExibidorMensagem(TExibidorMensagem _AExibidor);

// The program's folder followed by "Temp" and a separator.
std::string PastaTemp();

struct TCronometro {
    int64_t Inicio = 0;
    int64_t Fim = 0;
    int64_t Microssegundos = 0;
};

void IniciarCronometro(TCronometro& _ACronometro);
void PararCronometro(TCronometro& _ACronometro);
// Stops the timer and formats the time since its start.
std::string TempoDecorrido(TCronometro& _ACronometro);
// hh:mm:ss,mmm.uuu with the digits below the duration's precision masked by "#".
std::string FormatarMicrossegundos(int64_t _AMicrossegundos);
