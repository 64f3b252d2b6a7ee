/*
 * Runs test programs as child processes without a shell. It builds the program path, argv and
 * environment before fork, links the child's standard streams to socket pairs or to a file, and
 * execs. ExecutarProcessoTeste feeds the input and collects both outputs until the child closes
 * them, then reaps it. IniciarProcessoTeste leaves a long-lived child running, whose pid must
 * later go to PararProcessoTeste or ProcessoTesteAtivo so that it gets reaped.
 */
#include "testsupport/ProcessoTeste.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Everything the child needs is built before fork: after it only async-signal-safe calls are allowed.
struct TLinhaComando {
    std::string Programa;
    std::vector<std::string> Argumentos;
    std::vector<std::string> Ambiente;
    std::vector<char*> Argv;
    std::vector<char*> Envp;
};

// A name containing '/' is used as given. Otherwise each PATH folder is tried in order; for
// example PATH "/a::/b" tries "/a/x", skips the empty entry and tries "/b/x". If no folder has an
// executable file, it throws.
std::string AcharPrograma(const std::string& _ANome) {
    if (_ANome.find('/') != std::string::npos)
        return _ANome;
    const char* caminho = ::getenv("PATH");
    std::string pastas = caminho != nullptr ? caminho : "/usr/local/bin:/usr/bin:/bin";
    size_t inicio = 0;
    while (inicio <= pastas.size()) {
        size_t fim = pastas.find(':', inicio);
        if (fim == std::string::npos)
            fim = pastas.size();
        const std::string candidato = pastas.substr(inicio, fim - inicio) + "/" + _ANome;
        if (fim > inicio && ::access(candidato.c_str(), X_OK) == 0)
            return candidato;
        inicio = fim + 1;
    }
    throw std::runtime_error("programa não encontrado: " + _ANome);
}

TLinhaComando MontarLinhaComando(const std::vector<std::string>& _AArgumentos, const TAmbienteTeste& _AAmbiente) {
    if (_AArgumentos.empty())
        throw std::runtime_error("processo sem programa");
    TLinhaComando linha;
    linha.Programa = AcharPrograma(_AArgumentos[0]);
    linha.Argumentos = _AArgumentos;
    // Inherited variables whose names _AAmbiente overrides are dropped, and the overrides are
    // appended after them, so an overridden name is not passed twice.
    for (char** variavel = environ; *variavel != nullptr; ++variavel) {
        const std::string texto = *variavel;
        if (_AAmbiente.count(texto.substr(0, texto.find('='))) == 0)
            linha.Ambiente.push_back(texto);
    }
    for (const auto& [nome, valor] : _AAmbiente)
        linha.Ambiente.push_back(nome + "=" + valor);
    // Argv and Envp point into the strings of Argumentos and Ambiente, so those strings must not
    // change after this point.
    for (auto& argumento : linha.Argumentos)
        linha.Argv.push_back(argumento.data());
    linha.Argv.push_back(nullptr);
    for (auto& variavel : linha.Ambiente)
        linha.Envp.push_back(variavel.data());
    linha.Envp.push_back(nullptr);
    return linha;
}

// A descriptor that closes itself.
class TDescritor {
public:
    TDescritor() = default;
    ~TDescritor() { Fechar(); }
    TDescritor(const TDescritor&) = delete;
    TDescritor& operator=(const TDescritor&) = delete;
    // Gives write access to the raw descriptor, so a freshly opened fd can be handed over to be
    // closed later.
    int& operator*() { return FFd; }
    int Valor() const { return FFd; }
    // Can be called more than once, because the descriptor is set to -1 after closing.
    void Fechar() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd = -1;
};

void CriarCanal(TDescritor& _APai, TDescritor& _AFilho) {
    int pares[2];
    // A socket instead of a pipe for the input: send() with MSG_NOSIGNAL does not raise SIGPIPE when the
    // child stops reading early.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pares) != 0)
        throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
    *_APai = pares[0];
    *_AFilho = pares[1];
}

int CodigoSaida(int _AEstado) {
    // A child ended by a signal yields -1.
    return WIFEXITED(_AEstado) ? WEXITSTATUS(_AEstado) : -1;
}

// Feeds the input and drains both outputs at the same time, so that neither side blocks the other.
void TrocarDados(int _AEntrada, int _ASaida, int _AErros, const std::string& _ATexto, TResultadoProcesso& _AResultado) {
    size_t enviado = 0;
    int entrada = _AEntrada;
    // With no input, the write side is shut at once, so the child reads end of file straight away.
    if (_ATexto.empty())
        ::shutdown(entrada, SHUT_WR);
    pollfd fds[3] = {{_ASaida, POLLIN, 0}, {_AErros, POLLIN, 0}, {entrada, POLLOUT, 0}};
    std::string* destinos[2] = {&_AResultado.Saida, &_AResultado.Erros};
    // The loop ends only when both outputs have reached end of file, which happens once the child
    // and everything that inherited those streams have closed them.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        // A negative fd makes poll ignore the entry, so the input is only polled while bytes
        // remain to send.
        fds[2].fd = enviado < _ATexto.size() ? entrada : -1;
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char bloco[8192];
            const ssize_t lidos = ::read(fds[i].fd, bloco, sizeof bloco);
            if (lidos > 0)
                destinos[i]->append(bloco, static_cast<size_t>(lidos));
            else if (lidos == 0 || errno != EINTR)
                fds[i].fd = -1;
        }
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            const ssize_t n = ::send(entrada, _ATexto.data() + enviado, _ATexto.size() - enviado, MSG_NOSIGNAL);
            if (n > 0)
                enviado += static_cast<size_t>(n);
            else if (n < 0 && errno != EINTR && errno != EAGAIN)
                enviado = _ATexto.size(); // the child closed its input; what it printed still counts
            // Shutting the write side after the last byte gives the child end of file on its
            // input.
            if (enviado == _ATexto.size())
                ::shutdown(entrada, SHUT_WR);
        }
    }
}

} // namespace

TResultadoProcesso ExecutarProcessoTeste(const std::vector<std::string>& _AArgumentos, const std::string& _AEntrada,
                                         const TAmbienteTeste& _AAmbiente) {
    TLinhaComando linha = MontarLinhaComando(_AArgumentos, _AAmbiente);
    TDescritor entrada, entradaFilho, saida, saidaFilho, erros, errosFilho;
    CriarCanal(entrada, entradaFilho);
    CriarCanal(saida, saidaFilho);
    CriarCanal(erros, errosFilho);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::dup2(entradaFilho.Valor(), 0);
        ::dup2(saidaFilho.Valor(), 1);
        ::dup2(errosFilho.Valor(), 2);
        ::close_range(3, ~0u, 0);
        ::execve(linha.Programa.c_str(), linha.Argv.data(), linha.Envp.data());
        ::_exit(127);
    }
    // The parent must drop its copies of the child ends. Otherwise its own write ends would keep
    // the outputs open and TrocarDados would never see end of file.
    entradaFilho.Fechar();
    saidaFilho.Fechar();
    errosFilho.Fechar();
    TResultadoProcesso resultado;
    try {
        TrocarDados(entrada.Valor(), saida.Valor(), erros.Valor(), _AEntrada, resultado);
    } catch (...) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw;
    }
    int estado = 0;
    // Retries only when interrupted by a signal.
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    resultado.Codigo = CodigoSaida(estado);
    return resultado;
}

pid_t IniciarProcessoTeste(const std::vector<std::string>& _AArgumentos, const TAmbienteTeste& _AAmbiente,
                           const std::string& _AArquivoSaida) {
    TLinhaComando linha = MontarLinhaComando(_AArgumentos, _AAmbiente);
    TDescritor arquivo;
    *arquivo = ::open(_AArquivoSaida.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    TDescritor nulo;
    *nulo = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (arquivo.Valor() < 0 || nulo.Valor() < 0)
        throw std::runtime_error("não foi possível abrir " + _AArquivoSaida);
    // The parent pid is read before fork so the child can check that it is still its parent.
    const pid_t pai = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, the death signal would never come, so the
        // child exits instead of running unattended.
        if (::getppid() != pai)
            ::_exit(127);
        ::dup2(nulo.Valor(), 0);
        ::dup2(arquivo.Valor(), 1);
        ::dup2(arquivo.Valor(), 2);
        // A server that kept a descriptor of ours (the runner's output pipe) would hold the runner up.
        ::close_range(3, ~0u, 0);
        ::execve(linha.Programa.c_str(), linha.Argv.data(), linha.Envp.data());
        ::_exit(127);
    }
    return pid;
}

int PararProcessoTeste(pid_t _APid, int _ASegundos) {
    ::kill(_APid, SIGTERM);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(_ASegundos);
    int estado = 0;
    while (std::chrono::steady_clock::now() < limite) {
        // Checks every 20 ms; for example, _ASegundos 3 allows about 150 checks before SIGKILL.
        const pid_t fim = ::waitpid(_APid, &estado, WNOHANG);
        if (fim == _APid)
            return CodigoSaida(estado);
        // An error other than EINTR, such as a pid that is not our child or was already reaped,
        // gives -1 without SIGKILL.
        if (fim < 0 && errno != EINTR)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(_APid, SIGKILL);
    ::waitpid(_APid, &estado, 0);
    return -1;
}

bool ProcessoTesteAtivo(pid_t _APid) {
    // waitpid returns 0 while the child runs. Once it has ended it is reaped here, and later calls
    // get -1, so they also return false.
    return ::waitpid(_APid, nullptr, WNOHANG) == 0;
}
