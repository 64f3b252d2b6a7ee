#pragma once

// A throw-away system account whose crontab a test may fill: created with useradd and removed with its
// crontab at the end. Only root can do this; without root the account stays empty and the test skips.

#include <string>

class TUsuarioCrontab {
public:
    TUsuarioCrontab();
    ~TUsuarioCrontab();
    TUsuarioCrontab(const TUsuarioCrontab&) = delete;
    TUsuarioCrontab& operator=(const TUsuarioCrontab&) = delete;

    // Empty when the account could not be made (not root, no useradd, no crontab).
    const std::string& Nome() const { return FNome; }

private:
    std::string FNome;
};
