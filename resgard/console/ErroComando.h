#pragma once

// A console command typed wrong (an unknown setting, a missing number, passwords that differ): said on
// standard error at once, without the error box's wait for Enter, so that the next line of a script is read
// as the next command. Failures of the job's own handlers stay the window's error box.

#include "common/EErro.h"

class EErroComando : public EErro {
public:
    using EErro::EErro;
};
