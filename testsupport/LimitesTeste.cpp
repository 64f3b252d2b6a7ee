#include "testsupport/LimitesTeste.h"

#include <cerrno>
#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

int ExecutarEmFilhoTeste(const std::function<int()>& _AAcao) {
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork falhou");
    if (pid == 0) {
        int resultado = 99;
        try {
            resultado = _AAcao();
        } catch (...) {
        }
        ::_exit(resultado); // no destructors, no leak check of the parent's objects
    }
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

bool TornarNinguemTeste() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(cNinguemTeste) == 0 && ::setuid(cNinguemTeste) == 0;
}
