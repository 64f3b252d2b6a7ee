#pragma once

// The time zone of the whole process for one test, put back when the object ends (setenv and tzset: Linux's
// way; a TZ value with POSIX rules, "BRT3", needs no zone database).

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TZonaTeste {
public:
    explicit TZonaTeste(const char* _AZona) {
        if (const char* antes = std::getenv("TZ"))
            FAnterior = antes;
        ::setenv("TZ", _AZona, 1);
        ::tzset();
    }
    ~TZonaTeste() {
        if (FAnterior)
            ::setenv("TZ", FAnterior->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TZonaTeste(const TZonaTeste&) = delete;
    TZonaTeste& operator=(const TZonaTeste&) = delete;

private:
    std::optional<std::string> FAnterior;
};
