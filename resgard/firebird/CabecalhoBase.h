#pragma once

// What the header page of a database says (gstat -h): the number the next transaction will get, and whether
// the database is in use or shut down. Every transaction, whoever starts it, moves that number on; a backup
// moves it by one. Two reads around a backup so tell whether anybody else worked in between.

#include <cstdint>
#include <string>

enum class TModoBase { Normal, Multi, Unico, Total };

struct TCabecalhoBase {
    bool Lido = false; // false: the output did not hold both lines
    uint64_t ProximaTransacao = 0;
    TModoBase Modo = TModoBase::Normal;
};

// Reads the tool's output: the "Next transaction" line and the "Attributes" line ("single-user maintenance",
// "multi-user maintenance", "full shutdown").
TCabecalhoBase LerCabecalhoBase(const std::string& _ASaida);

// "em uso", "fora de uso para um usuário", ...: the mode as messages say it.
std::string TextoModoBase(TModoBase _AModo);
