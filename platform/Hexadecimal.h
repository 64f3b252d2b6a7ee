#pragma once

// Hexadecimal digits in the texts that carry bytes as digits (escaped unit names, keys in the settings).

namespace plataforma {

// The value of one hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
constexpr int ValorHexadecimal(char _ADigito) {
    if (_ADigito >= '0' && _ADigito <= '9')
        return _ADigito - '0';
    if (_ADigito >= 'a' && _ADigito <= 'f')
        return _ADigito - 'a' + 10;
    if (_ADigito >= 'A' && _ADigito <= 'F')
        return _ADigito - 'A' + 10;
    return -1;
}

} // namespace plataforma
