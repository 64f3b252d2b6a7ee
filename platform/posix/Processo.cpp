#include "platform/Processo.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plataforma {

int CriarPipe(TPipe& _APipe) {
    int extremos[2];
    if (::pipe2(extremos, O_CLOEXEC) != 0)
        return errno;
    _APipe.Leitura = TDescritor(extremos[0]);
    _APipe.Escrita = TDescritor(extremos[1]);
    return 0;
}

namespace {

// The file actions of a start, destroyed with the object.
class TAcoesInicio {
public:
    TAcoesInicio() { FErro = ::posix_spawn_file_actions_init(&FAcoes); }
    ~TAcoesInicio() {
        if (FErro == 0)
            ::posix_spawn_file_actions_destroy(&FAcoes);
    }
    TAcoesInicio(const TAcoesInicio&) = delete;
    TAcoesInicio& operator=(const TAcoesInicio&) = delete;

    // Standard input from _AEntrada or else /dev/null, output into _ASaida, the working folder, and every other
    // descriptor closed: close-on-exec only covers the descriptors that we opened ourselves.
    int Preparar(const std::string& _APasta, int _ASaida, int _AEntrada) {
        int erro = FErro;
        if (erro == 0 && _AEntrada >= 0)
            erro = ::posix_spawn_file_actions_adddup2(&FAcoes, _AEntrada, STDIN_FILENO);
        else if (erro == 0)
            erro = ::posix_spawn_file_actions_addopen(&FAcoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (erro == 0 && _ASaida >= 0)
            erro = ::posix_spawn_file_actions_adddup2(&FAcoes, _ASaida, STDOUT_FILENO);
        if (erro == 0 && _ASaida >= 0)
            erro = ::posix_spawn_file_actions_adddup2(&FAcoes, _ASaida, STDERR_FILENO);
        if (erro == 0 && !_APasta.empty())
            erro = ::posix_spawn_file_actions_addchdir_np(&FAcoes, _APasta.c_str());
        if (erro == 0)
            erro = ::posix_spawn_file_actions_addclosefrom_np(&FAcoes, STDERR_FILENO + 1);
        return erro;
    }

    const posix_spawn_file_actions_t* Acoes() const { return &FAcoes; }

private:
    posix_spawn_file_actions_t FAcoes;
    int FErro;
};

// The attributes of a start, destroyed with the object.
class TAtributosInicio {
public:
    TAtributosInicio() { FErro = ::posix_spawnattr_init(&FAtributos); }
    ~TAtributosInicio() {
        if (FErro == 0)
            ::posix_spawnattr_destroy(&FAtributos);
    }
    TAtributosInicio(const TAtributosInicio&) = delete;
    TAtributosInicio& operator=(const TAtributosInicio&) = delete;

    // A process group of its own, and the signal state of a fresh program: we may block or ignore signals
    // (the console front end catches Ctrl-C) that the child must not inherit.
    int Preparar() {
        if (FErro != 0)
            return FErro;
        sigset_t nenhum;
        sigset_t todos;
        ::sigemptyset(&nenhum);
        ::sigfillset(&todos);
        int erro = ::posix_spawnattr_setflags(&FAtributos,
                                              POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (erro == 0)
            erro = ::posix_spawnattr_setpgroup(&FAtributos, 0);
        if (erro == 0)
            erro = ::posix_spawnattr_setsigmask(&FAtributos, &nenhum);
        if (erro == 0)
            erro = ::posix_spawnattr_setsigdefault(&FAtributos, &todos);
        return erro;
    }

    const posix_spawnattr_t* Atributos() const { return &FAtributos; }

private:
    posix_spawnattr_t FAtributos;
    int FErro;
};

} // namespace

namespace {
thread_local TAvisoInicioProcesso* gAvisoInicio = nullptr;
} // namespace

TAvisoInicioProcesso::TAvisoInicioProcesso(std::function<void(pid_t)> _AAviso)
    : FAviso(std::move(_AAviso)), FAnterior(gAvisoInicio) {
    gAvisoInicio = this;
}

TAvisoInicioProcesso::~TAvisoInicioProcesso() {
    gAvisoInicio = FAnterior;
}

void TAvisoInicioProcesso::Avisar(pid_t _AId) {
    if (gAvisoInicio != nullptr && gAvisoInicio->FAviso)
        gAvisoInicio->FAviso(_AId);
}

TProcesso::~TProcesso() {
    if (Iniciado()) {
        EncerrarGrupo();
        Aguardar();
    }
}

namespace {
// Our environment with the extra "NAME=value" texts; an extra name replaces ours.
std::vector<std::string> AmbienteDoFilho(const std::vector<std::string>& _AExtra) {
    std::vector<std::string> ambiente(_AExtra);
    for (char** v = environ; v != nullptr && *v != nullptr; ++v) {
        const std::string variavel = *v;
        const std::string nome = variavel.substr(0, variavel.find('=') + 1);
        bool substituida = false;
        for (const std::string& extra : _AExtra)
            substituida = substituida || extra.compare(0, nome.size(), nome) == 0;
        if (!substituida)
            ambiente.push_back(variavel);
    }
    return ambiente;
}
} // namespace

int TProcesso::Iniciar(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos,
                       const std::string& _APasta, int _ASaida, const std::vector<std::string>& _AAmbienteExtra,
                       int _AEntrada) {
    if (Iniciado())
        return EBUSY;
    TAcoesInicio acoes;
    TAtributosInicio atributos;
    int erro = acoes.Preparar(_APasta, _ASaida, _AEntrada);
    if (erro == 0)
        erro = atributos.Preparar();
    if (erro != 0)
        return erro;
    std::vector<char*> argumentos;
    for (const std::string& argumento : _AArgumentos)
        argumentos.push_back(const_cast<char*>(argumento.c_str()));
    argumentos.push_back(nullptr);
    const std::vector<std::string> ambiente = AmbienteDoFilho(_AAmbienteExtra);
    std::vector<char*> variaveis;
    for (const std::string& variavel : ambiente)
        variaveis.push_back(const_cast<char*>(variavel.c_str()));
    variaveis.push_back(nullptr);
    // posix_spawn returns only after the exec, so a missing or unusable program is reported here. A termination
    // signal waits until the child is registered, so it can never miss it.
    TSinaisTerminoBloqueados bloqueio;
    pid_t pid = -1;
    erro = ::posix_spawn(&pid, _APrograma.c_str(), acoes.Acoes(), atributos.Atributos(), argumentos.data(),
                         variaveis.data());
    if (erro != 0)
        return erro;
    FPid = pid;
    FGrupo.Registrar(pid);
    TAvisoInicioProcesso::Avisar(pid);
    return 0;
}

bool TProcesso::JaTerminou() const {
    if (!Iniciado())
        return true;
    for (;;) {
        siginfo_t estado{};
        // WNOWAIT leaves the child unreaped: while it is a zombie, its group id cannot be given to another.
        if (::waitid(P_PID, static_cast<id_t>(FPid), &estado, WEXITED | WNOHANG | WNOWAIT) == 0)
            return estado.si_pid == FPid;
        if (errno != EINTR)
            return true;
    }
}

void TProcesso::EncerrarGrupo() {
    if (Iniciado())
        ::kill(-FPid, SIGKILL);
}

void TProcesso::PedirTerminoGrupo() {
    if (Iniciado())
        ::kill(-FPid, SIGTERM);
}

TFimProcesso TProcesso::Aguardar() {
    TFimProcesso fim;
    if (!Iniciado())
        return fim;
    // The wait leaves the child unreaped, so its group stays registered (and its id ours) until the reap.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(FPid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    TSinaisTerminoBloqueados bloqueio;
    FGrupo.Liberar();
    int estado = 0;
    pid_t resultado;
    do
        resultado = ::waitpid(FPid, &estado, 0);
    while (resultado < 0 && errno == EINTR);
    FPid = -1;
    if (resultado < 0)
        return fim;
    fim.Lido = true;
    fim.PorSinal = WIFSIGNALED(estado);
    fim.Codigo = fim.PorSinal ? WTERMSIG(estado) : WEXITSTATUS(estado);
    return fim;
}

int IniciarLinhaFerramenta(TProcesso& _AProcesso, const std::string& _ALinha, int _ASaida,
                           const TPrepararArgumentos& _APreparar, int _AEntrada) {
    std::vector<std::string> argumentos = DividirLinhaComando(_ALinha);
    std::vector<std::string> ambiente;
    if (_APreparar)
        _APreparar(argumentos, ambiente);
    if (argumentos.empty())
        return ENOENT;
    const std::string programa = LocalizarPrograma(argumentos[0]);
    if (programa.empty())
        return ENOENT;
    return _AProcesso.Iniciar(programa, argumentos, std::string(), _ASaida, ambiente, _AEntrada);
}

int IniciarLinhaUsuario(TProcesso& _AProcesso, const std::string& _ALinha, const std::string& _APasta) {
    // "--" keeps a line that begins with "-" from being read as options of the shell.
    return _AProcesso.Iniciar("/bin/sh", {"sh", "-c", "--", _ALinha}, _APasta, -1);
}

} // namespace plataforma
