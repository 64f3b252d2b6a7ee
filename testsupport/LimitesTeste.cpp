/*
 * Lets tests meet real limits. It runs code in a forked child and returns its exit status, drops
 * the child's root rights for nobody, and mounts a size-capped tmpfs that is detached when its
 * guard ends.
 */
#include "testsupport/LimitesTeste.h"

#include <sys/mount.h>

#include <cerrno>
#include <filesystem>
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
    // waitpid is retried when a signal interrupts it, so the status is read only after the child
    // has ended.
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

bool TornarNinguemTeste() {
    // Supplementary groups and the group are changed first, because once setuid drops root the
    // process can no longer change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(cNinguemTeste) == 0 && ::setuid(cNinguemTeste) == 0;
}

TDiscoPequenoTeste::TDiscoPequenoTeste(const std::string& _APasta, long long _ABytes) : FPasta(_APasta) {
    std::filesystem::create_directories(_APasta);
    const std::string opcoes = "size=" + std::to_string(_ABytes) + ",mode=0777";
    if (::mount("tmpfs", _APasta.c_str(), "tmpfs", 0, opcoes.c_str()) != 0)
        throw std::runtime_error("não foi possível montar um tmpfs em " + _APasta);
}

TDiscoPequenoTeste::~TDiscoPequenoTeste() {
    ::umount2(FPasta.c_str(), MNT_DETACH);
}
