#include "platform/Visualizador.h"

#include "platform/Processo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace plataforma {

namespace {

// The desktop's opener. It takes a file, not a page inside it, so the viewer starts at the file's own
// first page.
constexpr const char* cAbridor = "xdg-open";

// Starts the program detached: an intermediate child starts it in a session of its own and ends at once,
// so the viewer is never our child (no zombie, no wait) and outlives the program. Between fork and exec
// only async-signal-safe calls are made: everything is prepared before.
void IniciarDesligado(const std::string& _APrograma, std::vector<std::string> _AArgumentos) {
    std::vector<char*> argv;
    for (std::string& argumento : _AArgumentos)
        argv.push_back(argumento.data());
    argv.push_back(nullptr);
    const pid_t intermediario = ::fork();
    if (intermediario < 0)
        return;
    if (intermediario == 0) {
        ::setsid();
        if (::fork() == 0) {
            // No input to eat, and no output into the console of a program that runs there (a text-mode
            // browser that the opener falls back to would draw its screen over ours).
            const int nulo = ::open("/dev/null", O_RDWR);
            if (nulo >= 0) {
                ::dup2(nulo, STDIN_FILENO);
                ::dup2(nulo, STDOUT_FILENO);
                ::dup2(nulo, STDERR_FILENO);
                if (nulo > STDERR_FILENO)
                    ::close(nulo);
            }
            ::execv(_APrograma.c_str(), argv.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    int estado = 0;
    while (::waitpid(intermediario, &estado, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

void AbrirComVisualizador(const std::string& _AArquivo, const std::string&) {
    const std::string abridor = LocalizarPrograma(cAbridor);
    if (abridor.empty())
        return;
    IniciarDesligado(abridor, {cAbridor, _AArquivo});
}

} // namespace plataforma
