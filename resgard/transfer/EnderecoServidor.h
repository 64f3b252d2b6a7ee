#pragma once

// The server settings of the transfer stages: "host" or "host:port", and whole numbers typed by the user.

#include <cstdint>
#include <string>
#include <string_view>

struct TEnderecoServidor {
    std::string Host;
    int64_t Porta = 0;
};

// The host is the text before the first ":" (all of it when there is none), blanks around it removed; the
// port is the text after it read as a decimal integer, or _APortaPadrao when that is empty or no number.
TEnderecoServidor SepararHostPorta(const std::string& _ATexto, int64_t _APortaPadrao);

// A decimal integer with an optional sign and blanks around it, or _APadrao when the text is no such number
// (or does not fit in 64 bits).
int64_t LerInteiroDecimal(std::string_view _ATexto, int64_t _APadrao);
