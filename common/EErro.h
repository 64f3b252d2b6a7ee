#pragma once

#include <stdexcept>
#include <string>

// A failure: carries the Portuguese message that the user sees (several lines joined by CR LF).
class EErro : public std::runtime_error {
public:
    explicit EErro(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

// The silent abort: ends a run without any message.
class EAbortSilencioso : public std::exception {
public:
    const char* what() const noexcept override { return "abort"; }
};
