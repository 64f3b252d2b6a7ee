/*
 * Makes a system account named after the process ID, then removes its crontab and the account on
 * destruction.
 */
#include "testsupport/UsuarioCrontab.h"

#include "testsupport/ProcessoTeste.h"

#include <unistd.h>

TUsuarioCrontab::TUsuarioCrontab() {
    // Without root or crontab, the name stays empty.
    if (::geteuid() != 0 || ExecutarProcessoTeste({"which", "crontab"}, "").Codigo != 0)
        return;
    // The PID keeps concurrently running test programs apart.
    const std::string nome = "rsgt" + std::to_string(::getpid());
    const auto criado =
        ExecutarProcessoTeste({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", nome}, "");
    if (criado.Codigo == 0)
        FNome = nome;
}

TUsuarioCrontab::~TUsuarioCrontab() {
    if (FNome.empty())
        return;
    ExecutarProcessoTeste({"crontab", "-u", FNome, "-r"}, "");
    ExecutarProcessoTeste({"userdel", FNome}, "");
}
