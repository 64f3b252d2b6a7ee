#include "platform/Processo.h"

#include "platform/posix/TerminoPosix.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plataforma {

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

    // Standard input from _AEntrada or else /dev/null, output into _ASaida (or /dev/null when discarded), the
    // working folder, and every other descriptor closed: close-on-exec only covers the descriptors that we
    // opened ourselves.
    int Preparar(const std::string& _APasta, int _ASaida, bool _ADescartarSaida, int _AEntrada) {
        int erro = FErro;
        if (erro == 0 && _AEntrada >= 0)
            erro = ::posix_spawn_file_actions_adddup2(&FAcoes, _AEntrada, STDIN_FILENO);
        else if (erro == 0)
            erro = ::posix_spawn_file_actions_addopen(&FAcoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (erro == 0 && _ADescartarSaida)
            erro = ::posix_spawn_file_actions_addopen(&FAcoes, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (erro == 0 && _ADescartarSaida)
            erro = ::posix_spawn_file_actions_adddup2(&FAcoes, STDOUT_FILENO, STDERR_FILENO);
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

TAvisoInicioProcesso::TAvisoInicioProcesso(std::function<void(TIdProcesso)> _AAviso)
    : FAviso(std::move(_AAviso)), FAnterior(gAvisoInicio) {
    gAvisoInicio = this;
}

TAvisoInicioProcesso::~TAvisoInicioProcesso() {
    gAvisoInicio = FAnterior;
}

void TAvisoInicioProcesso::Avisar(TIdProcesso _AId) {
    if (gAvisoInicio != nullptr && gAvisoInicio->FAviso)
        gAvisoInicio->FAviso(_AId);
}

// The child's group is ended before its output pipe closes, so nothing of it writes into a closed pipe.
struct TProcesso::TEstado {
    pid_t Pid = -1;
    TGrupoTermino Grupo;
    TCanalEntrada Saida;
    bool Encerrado = false; // EncerrarGrupo sent its SIGKILL while the child had not ended yet
    int ErroCanais = 0;
};

TProcesso::TProcesso() : FEstado(std::make_unique<TEstado>()) {}

TProcesso::~TProcesso() {
    if (Iniciado()) {
        EncerrarGrupo();
        Aguardar();
    }
}

bool TProcesso::Iniciado() const {
    return FEstado->Pid > 0;
}

TIdProcesso TProcesso::Id() const {
    return FEstado->Pid;
}

int TProcesso::ErroCanais() const {
    return FEstado->ErroCanais;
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

namespace {
// A pipe that already holds the whole text and is closed for writing, for a child's standard input. The text
// has to fit into the pipe at once (a password does), since nobody writes while the child runs. Returns 0 or
// the platform's error code.
int CriarEntrada(const std::string& _ATexto, TCanalEntrada& _ALeitura) {
    TPipe pipe;
    if (const int erro = CriarPipe(pipe); erro != 0)
        return erro;
    const int escrita = static_cast<int>(pipe.Escrita.Nativo());
    if (_ATexto.size() >= 65536 && ::fcntl(escrita, F_SETPIPE_SZ, static_cast<int>(_ATexto.size())) < 0)
        return errno;
    ::fcntl(escrita, F_SETFL, O_NONBLOCK);
    if (const int erro = pipe.Escrita.Escrever(_ATexto); erro != 0)
        return erro;
    _ALeitura = std::move(pipe.Leitura);
    return 0;
}
} // namespace

int TProcesso::Iniciar(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos,
                       const TOpcoesInicio& _AOpcoes) {
    if (Iniciado())
        return EBUSY;
    FEstado->ErroCanais = 0;
    TPipe saida;
    if (_AOpcoes.Saida == TSaidaFilho::Capturada)
        FEstado->ErroCanais = CriarPipe(saida);
    TCanalEntrada entrada;
    if (FEstado->ErroCanais == 0 && !_AOpcoes.Entrada.empty())
        FEstado->ErroCanais = CriarEntrada(_AOpcoes.Entrada, entrada);
    if (FEstado->ErroCanais != 0)
        return FEstado->ErroCanais;
    TAcoesInicio acoes;
    TAtributosInicio atributos;
    int erro = acoes.Preparar(_AOpcoes.Pasta, saida.Escrita.Aberto() ? static_cast<int>(saida.Escrita.Nativo()) : -1,
                              _AOpcoes.Saida == TSaidaFilho::Descartada,
                              entrada.Aberto() ? static_cast<int>(entrada.Nativo()) : -1);
    if (erro == 0)
        erro = atributos.Preparar();
    if (erro != 0)
        return erro;
    std::vector<char*> argumentos;
    for (const std::string& argumento : _AArgumentos)
        argumentos.push_back(const_cast<char*>(argumento.c_str()));
    argumentos.push_back(nullptr);
    const std::vector<std::string> ambiente = AmbienteDoFilho(_AOpcoes.AmbienteExtra);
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
    FEstado->Pid = pid;
    FEstado->Grupo.Registrar(pid);
    FEstado->Encerrado = false;
    // Without our copy of the write end, the end of output shows once the child and everything it started have
    // closed theirs.
    FEstado->Saida = std::move(saida.Leitura);
    TAvisoInicioProcesso::Avisar(pid);
    return 0;
}

TLeitura TProcesso::LerSaida(std::string& _ADestino, int _AMilissegundos) {
    if (!FEstado->Saida.Aberto())
        return TLeitura::Fim;
    return FEstado->Saida.Ler(_ADestino, _AMilissegundos);
}

bool TProcesso::JaTerminou() const {
    if (!Iniciado())
        return true;
    for (;;) {
        siginfo_t estado{};
        // WNOWAIT leaves the child unreaped: while it is a zombie, its group id cannot be given to another.
        if (::waitid(P_PID, static_cast<id_t>(FEstado->Pid), &estado, WEXITED | WNOHANG | WNOWAIT) == 0)
            return estado.si_pid == FEstado->Pid;
        if (errno != EINTR)
            return true;
    }
}

void TProcesso::EncerrarGrupo() {
    if (!Iniciado())
        return;
    // A child that had ended on its own keeps its own end, even when our kill reaches what it left running.
    FEstado->Encerrado = FEstado->Encerrado || !JaTerminou();
    ::kill(-FEstado->Pid, SIGKILL);
}

void TProcesso::PedirTerminoGrupo() {
    if (Iniciado())
        ::kill(-FEstado->Pid, SIGTERM);
}

TFimProcesso TProcesso::Aguardar() {
    TFimProcesso fim;
    if (!Iniciado())
        return fim;
    // The wait leaves the child unreaped, so its group stays registered (and its id ours) until the reap.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(FEstado->Pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    TSinaisTerminoBloqueados bloqueio;
    FEstado->Grupo.Liberar();
    int estado = 0;
    pid_t resultado;
    do
        resultado = ::waitpid(FEstado->Pid, &estado, 0);
    while (resultado < 0 && errno == EINTR);
    FEstado->Pid = -1;
    if (resultado < 0)
        return fim;
    fim.Lido = true;
    fim.PorSinal = WIFSIGNALED(estado);
    fim.Codigo = fim.PorSinal ? WTERMSIG(estado) : WEXITSTATUS(estado);
    fim.EncerradoPorNos = FEstado->Encerrado && fim.PorSinal && fim.Codigo == SIGKILL;
    return fim;
}

int IniciarLinhaUsuario(TProcesso& _AProcesso, const std::string& _ALinha, const std::string& _APasta) {
    // "--" keeps a line that begins with "-" from being read as options of the shell.
    TOpcoesInicio opcoes;
    opcoes.Pasta = _APasta;
    return _AProcesso.Iniciar("/bin/sh", {"sh", "-c", "--", _ALinha}, opcoes);
}

} // namespace plataforma
