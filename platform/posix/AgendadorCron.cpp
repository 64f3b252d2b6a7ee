/*
 * Stores tasks as lines of a crontab, run through the crontab program (for another user with -u).
 * Every change reads the whole table with "crontab -l", edits the lines in memory and installs the
 * whole table again from a temporary file. Lines keep their own line ends, so lines that are left
 * alone are written back unchanged. Only lines that LerLinhaCron recognises as tasks are matched
 * by name.
 */
#include "platform/AgendadorCron.h"

#include "platform/ErroSistema.h"
#include "platform/ExecucaoSimples.h"
#include "platform/Processo.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace plataforma {
namespace {

std::string SemQuebra(const std::string& linha) {
    // Drops one trailing "\n" so LerLinhaCron sees the bare line.
    return linha.empty() || linha.back() != '\n' ? linha : linha.substr(0, linha.size() - 1);
}

// A private copy of the new crontab for "crontab <file>", deleted on every path out.
class TArquivoCrontab {
public:
    explicit TArquivoCrontab(const std::string& conteudo) {
        const char* base = std::getenv("TMPDIR");
        // TMPDIR is used only when it is an absolute path; mkostemp replaces the XXXXXX in
        // FCaminho itself.
        FCaminho = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/resgard-crontab.XXXXXX";
        // O_CLOEXEC keeps the descriptor out of any child process started while the file is open.
        const int fd = ::mkostemp(FCaminho.data(), O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error(FCaminho + ": " + TextoErro(errno));
        size_t escritos = 0;
        while (escritos < conteudo.size()) {
            const ssize_t n = ::write(fd, conteudo.data() + escritos, conteudo.size() - escritos);
            // A write cut short by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            // The file is closed and removed here because the destructor does not run when the
            // constructor throws.
            if (n < 0) {
                const int erro = errno;
                ::close(fd);
                ::unlink(FCaminho.c_str());
                throw std::runtime_error(FCaminho + ": " + TextoErro(erro));
            }
            escritos += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    // The file was already closed in the constructor, so crontab reads the complete content;
    // removing it here covers every way out of GravarCrontab.
    ~TArquivoCrontab() { ::unlink(FCaminho.c_str()); }
    TArquivoCrontab(const TArquivoCrontab&) = delete;
    TArquivoCrontab& operator=(const TArquivoCrontab&) = delete;
    const std::string& Caminho() const { return FCaminho; }

private:
    std::string FCaminho;
};

} // namespace

std::string TAgendadorCron::Programa() const {
    // A name without a slash goes through LocalizarPrograma; a path is used as given. Either way
    // it must be executable.
    const std::string programa =
        FOpcoes.Programa.find('/') == std::string::npos ? LocalizarPrograma(FOpcoes.Programa) : FOpcoes.Programa;
    if (programa.empty() || ::access(programa.c_str(), X_OK) != 0)
        throw std::runtime_error("O programa \"" + FOpcoes.Programa +
                                 "\" não foi encontrado; instale o cron (ou use o systemd do usuário) para agendar.");
    return programa;
}

std::vector<std::string> TAgendadorCron::Argumentos(const std::vector<std::string>& _AComando) const {
    // Example: user "backup" and {"-l"} give {"crontab", "-u", "backup", "-l"}; the options come
    // before the command.
    std::vector<std::string> argumentos{"crontab"};
    if (!FOpcoes.Usuario.empty()) {
        argumentos.push_back("-u");
        argumentos.push_back(FOpcoes.Usuario);
    }
    argumentos.insert(argumentos.end(), _AComando.begin(), _AComando.end());
    return argumentos;
}

std::vector<std::string> TAgendadorCron::LerCrontab() {
    const auto resultado = ExecutarAteOFim(Programa(), Argumentos({"-l"}));
    if (resultado.Codigo != 0) {
        // "no crontab for <user>" is the empty crontab, not a failure.
        if (resultado.Saida.find("no crontab for") != std::string::npos)
            return {};
        throw std::runtime_error(resultado.SaidaSemQuebraFinal());
    }
    std::vector<std::string> linhas;
    size_t inicio = 0;
    // Splits after each "\n" and keeps it: "a\nb" gives "a\n" and "b". No line is ever empty.
    while (inicio < resultado.Saida.size()) {
        size_t fim = resultado.Saida.find('\n', inicio);
        fim = fim == std::string::npos ? resultado.Saida.size() : fim + 1;
        linhas.push_back(resultado.Saida.substr(inicio, fim - inicio));
        inicio = fim;
    }
    return linhas;
}

void TAgendadorCron::GravarCrontab(const std::vector<std::string>& _ALinhas) {
    std::string conteudo;
    for (const auto& linha : _ALinhas)
        conteudo += linha;
    // cron refuses a last line without its line end.
    if (!conteudo.empty() && conteudo.back() != '\n')
        conteudo += '\n';
    // The temporary file lives until this function ends, so it outlasts the crontab run.
    const TArquivoCrontab arquivo(conteudo);
    const auto resultado = ExecutarAteOFim(Programa(), Argumentos({arquivo.Caminho()}));
    if (resultado.Codigo != 0)
        throw std::runtime_error(resultado.SaidaSemQuebraFinal());
}

std::vector<std::string> TAgendadorCron::Listar() {
    std::vector<std::string> nomes;
    for (const auto& linha : LerCrontab())
        if (const auto tarefa = LerLinhaCron(SemQuebra(linha)))
            nomes.push_back(tarefa->Nome);
    return nomes;
}

TTarefa TAgendadorCron::Ler(const std::string& _ANome) {
    for (const auto& linha : LerCrontab())
        if (const auto tarefa = LerLinhaCron(SemQuebra(linha)); tarefa && tarefa->Nome == _ANome)
            return *tarefa;
    // The message is the task's name plus the system's text for a missing file.
    throw std::runtime_error(_ANome + ": " + TextoErro(ENOENT));
}

void TAgendadorCron::Gravar(const TTarefa& _ATarefa) {
    const std::string nova = LinhaCron(_ATarefa) + "\n";
    auto linhas = LerCrontab();
    bool substituida = false;
    for (auto& linha : linhas) {
        const auto tarefa = LerLinhaCron(SemQuebra(linha));
        // Only the first line with the name is replaced; later duplicates stay as they are.
        if (tarefa && tarefa->Nome == _ATarefa.Nome && !substituida) {
            linha = nova;
            substituida = true;
        }
    }
    if (!substituida) {
        // Ends an unterminated last line so the new task does not join onto it; back() is safe
        // because no split line is empty.
        if (!linhas.empty() && linhas.back().back() != '\n')
            linhas.back() += '\n';
        linhas.push_back(nova);
    }
    GravarCrontab(linhas);
}

void TAgendadorCron::Excluir(const std::string& _ANome) {
    auto linhas = LerCrontab();
    const auto antes = linhas.size();
    // Removes every line with the name, duplicates included.
    std::erase_if(linhas, [&](const std::string& linha) {
        const auto tarefa = LerLinhaCron(SemQuebra(linha));
        return tarefa && tarefa->Nome == _ANome;
    });
    // When nothing matched, the table is not written back.
    if (linhas.size() == antes)
        throw std::runtime_error(_ANome + ": " + TextoErro(ENOENT));
    GravarCrontab(linhas);
}

} // namespace plataforma
