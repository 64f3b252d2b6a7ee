/*
 * Tests the task schedulers against the real tools that read what they write. Parameter quoting
 * must follow the Windows rules, and unit names must be escaped the way systemd-escape does it.
 * systemd units are checked with systemd-analyze verify and calendar, and the manager is recorded.
 * cron lines are run through /bin/sh after cron's own % handling, and the crontab must keep every
 * foreign line. Each case runs an echo script that writes its arguments, each ended by a NUL, so
 * that ArgumentosGravados can compare them exactly with the job paths in cCaminhosDificeis.
 */
#include "platform/AgendadorCron.h"
#include "platform/AgendadorSystemd.h"
#include "platform/Citacao.h"
#include "testsupport/GerenciadorSystemdGravado.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ProcessoTeste.h"
#include "testsupport/UsuarioCrontab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <sys/stat.h>

using namespace plataforma;

namespace {

// Job paths that a scheduler must hand to the program unchanged.
const std::vector<std::string> cCaminhosDificeis = {
    "/home/ana/Diario.rsg",
    "/home/ana/Meus Backups/Diário semanal.rsg",
    "/srv/job \"citado\" e 'simples'.rsg",
    "/srv/100% $HOME ${X} `id` $(id) ; & | > <.rsg",
    R"(/srv/barra\invertida\".rsg)",
    R"(/srv/termina em barra\\)",
    "/srv/a\\%b%%c\\\\%.rsg",
};

// The job is quoted by the Windows rules and followed by two switches, so every scheduler must
// split Parametros back into exactly three arguments: job, /auto and /restore.
TTarefa TarefaExemplo(const std::string& _AAplicacao, const std::string& _AJob) {
    TTarefa tarefa;
    tarefa.Nome = "Diario";
    tarefa.Aplicacao = _AAplicacao;
    tarefa.Parametros = CitarArgumentoWindows(_AJob) + " /auto /restore";
    tarefa.PastaTrabalho = "/";
    tarefa.Comentario = "backup mardeno";
    tarefa.Conta = "ana";
    tarefa.Inicio = {2031, 5, 14, 12, 10};
    return tarefa;
}

// A program that writes each of its arguments, each ended by a NUL byte, into $SAIDA_ARGUMENTOS, and its
// working folder into $SAIDA_ARGUMENTOS.pasta.
std::string ProgramaEco(const TPastaTemporaria& _APasta) {
    // The folder name has a space and the file name has a %. The program path itself must
    // therefore survive shell quoting and systemd specifier escaping.
    const std::string programa = _APasta / "programa com espaço/eco 100%";
    // printf '%s\0' ends each argument with a NUL, so arguments holding blanks, quotes or newlines
    // stay apart. The caller must set SAIDA_ARGUMENTOS in the environment.
    GravarArquivoTeste(programa, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$SAIDA_ARGUMENTOS\"\n"
                                 "pwd > \"$SAIDA_ARGUMENTOS.pasta\"\n");
    ::chmod(programa.c_str(), 0755);
    return programa;
}

// Splits at each NUL and drops any bytes after the last one. For example, "a\0\0b\0" gives {"a",
// "", "b"}, so empty arguments are kept.
std::vector<std::string> ArgumentosGravados(const std::string& _AArquivo) {
    std::vector<std::string> argumentos;
    const std::string bytes = LerArquivoTeste(_AArquivo);
    size_t inicio = 0;
    for (size_t fim; (fim = bytes.find('\0', inicio)) != std::string::npos; inicio = fim + 1)
        argumentos.push_back(bytes.substr(inicio, fim - inicio));
    return argumentos;
}

// Besides the paths, the round trip covers an empty argument, a lone blank, a lone backslash, a
// lone quote, and a, two backslashes, a quote, b, where the backslashes before the quote must be
// doubled.
TEST(Citacao, ParametrosVoltamIguaisPelasRegrasDoWindows) {
    std::vector<std::string> argumentos(cCaminhosDificeis);
    argumentos.insert(argumentos.end(), {"", " ", "\\", "\"", "a\\\\\"b", "/auto"});
    EXPECT_EQ(DividirParametros(JuntarParametros(argumentos)), argumentos);
    // Plain words stay as they are: "/home/ana/Diario.rsg /auto" as the scheduler has always shown it.
    EXPECT_EQ(JuntarParametros({"/home/ana/Diario.rsg", "/auto"}), "/home/ana/Diario.rsg /auto");
    EXPECT_EQ(CitarArgumentoWindows("/a b/c.rsg"), "\"/a b/c.rsg\"");
}

// Each name is compared with the real systemd-escape output, which ends with a newline. Unescaping
// must also reject a \x with one hex digit and an unknown escape letter.
TEST(Citacao, NomesDeUnidadeComoOSystemdEscapeEscreve) {
    for (const std::string nome :
         {"Diario", "Diario.semana", "a b", "Diário", "x-y", ".oculto", "50%", "a\\b", "a/b", "nome:com_sinais"}) {
        const auto real = ExecutarProcessoTeste({"systemd-escape", "--", nome}, "");
        ASSERT_EQ(real.Codigo, 0) << real.Erros;
        EXPECT_EQ(EscaparNomeSystemd(nome) + "\n", real.Saida) << nome;
        EXPECT_EQ(DesescaparNomeSystemd(EscaparNomeSystemd(nome)), nome);
    }
    EXPECT_THROW(DesescaparNomeSystemd("a\\x2"), std::runtime_error);
    EXPECT_THROW(DesescaparNomeSystemd("a\\y20"), std::runtime_error);
}

// The words of ExecStart= as systemd.service(5) and systemd.syntax(7) describe them: specifiers ("%%")
// first, then words split at blanks with double or single quotes and C escapes, then "$$" for "$".
std::vector<std::string> PalavrasExecStart(const std::string& _ALinha) {
    // First pass: every % must be followed by another %, and the pair becomes one. For example,
    // "50%%" gives "50%". A trailing % makes at() throw.
    std::string linha;
    for (size_t i = 0; i < _ALinha.size(); ++i) {
        if (_ALinha[i] == '%') {
            EXPECT_EQ(_ALinha.at(i + 1), '%') << "especificador em " << _ALinha;
            ++i;
        }
        linha += _ALinha[i];
    }
    std::vector<std::string> palavras;
    size_t i = 0;
    while (i < linha.size()) {
        if (linha[i] == ' ' || linha[i] == '\t') {
            ++i;
            continue;
        }
        std::string palavra;
        char aspa = 0;
        // A word goes on until a blank outside quotes. A quote character opens a quote only when
        // none is open, and only the same character closes it.
        for (; i < linha.size() && (aspa != 0 || (linha[i] != ' ' && linha[i] != '\t')); ++i) {
            const char c = linha[i];
            if (aspa == 0 && (c == '"' || c == '\'')) {
                aspa = c;
            } else if (c == aspa) {
                aspa = 0;
            } else if (c == '\\') {
                // Only \n and \t are mapped. Any other escaped character stands for itself, and
                // at() throws if the backslash is the last character.
                const char e = linha.at(++i);
                palavra += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else if (c == '$') {
                // A lone $ would be a variable reference and fails the test. "$$" gives one "$".
                EXPECT_EQ(linha.at(i + 1), '$') << "variável em " << _ALinha;
                palavra += linha[++i];
            } else {
                palavra += c;
            }
        }
        EXPECT_EQ(aspa, 0) << _ALinha;
        palavras.push_back(palavra);
    }
    return palavras;
}

// Searches for "\nKEY=", so a key on the text's first line is not found and "" is returned. For
// "…\nExecStart=/x a\n" the value starts 9 + 2 characters after the newline and ends before the
// next newline, or at the text's end.
std::string Valor(const std::string& _ATexto, const std::string& _AChave) {
    const size_t inicio = _ATexto.find("\n" + _AChave + "=");
    if (inicio == std::string::npos)
        return "";
    const size_t valor = inicio + _AChave.size() + 2;
    return _ATexto.substr(valor, _ATexto.find('\n', valor) - valor);
}

// Member order matters: FUnidades is built from FPasta, and FAgendador from FGerenciador and
// FUnidades. FGerenciador records each manager command in Chamadas, and when Falha is set it fails
// with that text.
class UnidadesSystemd : public ::testing::Test {
protected:
    TPastaTemporaria FPasta;
    TGerenciadorSystemdGravado FGerenciador;
    // The trailing slash lets unit file paths be formed by plain concatenation below.
    std::string FUnidades = FPasta / "config/systemd/user/";
    TAgendadorSystemd FAgendador{FGerenciador, FUnidades};
};

TEST_F(UnidadesSystemd, OsArgumentosChegamIguaisEAUnidadeEhValida) {
    const std::string programa = ProgramaEco(FPasta);
    for (const std::string& job : cCaminhosDificeis) {
        TTarefa tarefa = TarefaExemplo(programa, job);
        // The working folder holds % and $. WorkingDirectory must double the % (checked below),
        // while the $ stays as it is.
        tarefa.PastaTrabalho = FPasta / "pasta 50% $X/";
        tarefa.Comentario = "backup 100% mardeno";
        std::filesystem::create_directories(tarefa.PastaTrabalho);
        FAgendador.Gravar(tarefa);

        const std::string servico = FUnidades + "resgard-Diario.service";
        const std::string timer = FUnidades + "resgard-Diario.timer";
        const auto verificacao = ExecutarProcessoTeste({"systemd-analyze", "verify", "--man=no", servico, timer}, "");
        EXPECT_EQ(verificacao.Codigo, 0) << job << "\n" << verificacao.Erros << verificacao.Saida;
        // verify must print nothing at all: a zero exit code with warnings still fails.
        EXPECT_EQ(verificacao.Erros + verificacao.Saida, "") << job;

        const std::string texto = LerArquivoTeste(servico);
        EXPECT_EQ(PalavrasExecStart(Valor(texto, "ExecStart")),
                  (std::vector<std::string>{programa, job, "/auto", "/restore"}));
        EXPECT_EQ(Valor(texto, "WorkingDirectory"), FPasta / "pasta 50%% $X/");
        EXPECT_EQ(Valor(texto, "Description"), "backup 100%% mardeno");
        // Reading back must give the same task, so everything written must be recoverable from the
        // unit files alone.
        EXPECT_EQ(FAgendador.Ler("Diario"), tarefa) << job;
    }
    TTarefa tarefa = TarefaExemplo(programa, "/a.rsg");
    // Starts at the end of a year and at the end of a 30-day month, each combined with intervals
    // 1, 7 and 30, must all give valid timers that read back the same.
    for (TMomentoTarefa inicio : {TMomentoTarefa{2031, 12, 31, 23, 59}, TMomentoTarefa{2031, 11, 30, 0, 0}}) {
        for (int intervalo : {1, 7, 30}) {
            tarefa.Inicio = inicio;
            tarefa.IntervaloDias = intervalo;
            FAgendador.Gravar(tarefa);
            const auto verificacao =
                ExecutarProcessoTeste({"systemd-analyze", "verify", "--man=no", FUnidades + "resgard-Diario.timer",
                                       FUnidades + "resgard-Diario.service"},
                                      "");
            EXPECT_EQ(verificacao.Codigo, 0) << verificacao.Erros;
            EXPECT_EQ(FAgendador.Ler("Diario"), tarefa);
        }
    }
}

TEST_F(UnidadesSystemd, GravarRecarregaEHabilitaExcluirDesfaz) {
    TTarefa tarefa = TarefaExemplo("/usr/bin/true", "/home/ana/Diario.rsg");
    tarefa.RegistroIgnorada = "/home/ana/Diario.rsg.log";
    FAgendador.Gravar(tarefa);
    // On writing, the manager reloads before it enables. On deleting, the order is reversed: it
    // disables first, then reloads.
    EXPECT_EQ(FGerenciador.Chamadas, (std::vector<std::string>{"daemon-reload", "enable --now resgard-Diario.timer"}));
    const std::string timer = LerArquivoTeste(FUnidades + "resgard-Diario.timer");
    EXPECT_NE(timer.find("\n[Install]\nWantedBy=timers.target\n"), std::string::npos);
    EXPECT_NE(timer.find("\nUnit=resgard-Diario.service\n"), std::string::npos);
    EXPECT_EQ(FAgendador.Listar(), std::vector<std::string>{"Diario"});

    tarefa.Habilitada = false;
    tarefa.LimiteMinutos = 90;
    FGerenciador.Chamadas.clear();
    FAgendador.Gravar(tarefa);
    EXPECT_EQ(FGerenciador.Chamadas, (std::vector<std::string>{"daemon-reload", "disable --now resgard-Diario.timer"}));
    // LimiteMinutos 90 is written as RuntimeMaxSec=90min.
    EXPECT_EQ(Valor(LerArquivoTeste(FUnidades + "resgard-Diario.service"), "RuntimeMaxSec"), "90min");
    EXPECT_EQ(FAgendador.Ler("Diario"), tarefa);

    FGerenciador.Chamadas.clear();
    FAgendador.Excluir("Diario");
    EXPECT_EQ(FGerenciador.Chamadas, (std::vector<std::string>{"disable --now resgard-Diario.timer", "daemon-reload"}));
    EXPECT_TRUE(FAgendador.Listar().empty());
    EXPECT_FALSE(ArquivoExisteTeste(FUnidades + "resgard-Diario.service"));
    // Deleting a task that no longer exists throws.
    EXPECT_THROW(FAgendador.Excluir("Diario"), std::runtime_error);
}

TEST_F(UnidadesSystemd, NomesQueUmaUnidadeNaoComportaSaoEscapados) {
    TTarefa tarefa = TarefaExemplo("/usr/bin/true", "/a.rsg");
    tarefa.Nome = "Diário de-obra 50%";
    FAgendador.Gravar(tarefa);
    // Each byte of the non-ASCII letter, the blank, the '-' and the '%' becomes \xNN, as
    // systemd-escape writes them. Listing and reading give back the original name.
    EXPECT_TRUE(ArquivoExisteTeste(FUnidades + "resgard-Di\\xc3\\xa1rio\\x20de\\x2dobra\\x2050\\x25.timer"));
    EXPECT_EQ(FAgendador.Listar(), std::vector<std::string>{tarefa.Nome});
    EXPECT_EQ(FAgendador.Ler(tarefa.Nome).Nome, tarefa.Nome);
    EXPECT_EQ(FGerenciador.Chamadas.back(), "enable --now resgard-Di\\xc3\\xa1rio\\x20de\\x2dobra\\x2050\\x25.timer");
}

TEST_F(UnidadesSystemd, FalhasTrazemOTextoDoSistema) {
    // A unit folder below a regular file cannot be made, also for root.
    GravarArquivoTeste(FPasta / "arquivo", "x");
    // A folder below a regular file fails with ENOTDIR. The message must carry the path and the
    // system's text, and no manager command may be issued.
    TAgendadorSystemd bloqueado(FGerenciador, FPasta / "arquivo/systemd/user");
    try {
        bloqueado.Gravar(TarefaExemplo("/usr/bin/true", "/a.rsg"));
        FAIL() << "gravou numa pasta impossível";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(FPasta / "arquivo"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOTDIR)), std::string::npos) << e.what();
    }
    EXPECT_TRUE(FGerenciador.Chamadas.empty());

    // The manager's own failure text must become the exception's message unchanged.
    FGerenciador.Falha = "Failed to connect to bus: No medium found";
    try {
        FAgendador.Gravar(TarefaExemplo("/usr/bin/true", "/a.rsg"));
        FAIL() << "a falha do gerenciador sumiu";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to connect to bus: No medium found");
    }

    // Each of these tasks must be rejected: a relative program, a newline in the parameters, 31
    // April, an interval of 0 or of 31, and an empty name.
    for (auto estragar : std::vector<void (*)(TTarefa&)>{
             [](TTarefa& t) { t.Aplicacao = "relativo/resgard"; },
             [](TTarefa& t) { t.Parametros += "\n/restore"; },
             [](TTarefa& t) { t.Inicio.Dia = 31, t.Inicio.Mes = 4; },
             [](TTarefa& t) { t.IntervaloDias = 0; },
             [](TTarefa& t) { t.IntervaloDias = 31; },
             [](TTarefa& t) { t.Nome.clear(); },
         }) {
        TTarefa tarefa = TarefaExemplo("/usr/bin/true", "/a.rsg");
        estragar(tarefa);
        EXPECT_THROW(FAgendador.Gravar(tarefa), std::runtime_error);
    }
}

// The next starts of the timer after a moment, as systemd computes them from its calendar expressions.
std::vector<std::string> ProximosInicios(const TTarefa& _ATarefa, const std::string& _ABase, int _AQuantidade) {
    std::vector<std::string> inicios;
    // A task may need several calendar expressions. Each is asked of systemd-analyze in UTC and
    // the C locale so the output format is fixed, and the results are merged. Sorting the text is
    // sorting by time, since the form is "YYYY-MM-DD HH:MM".
    for (const auto& expressao : ExpressoesCalendario(_ATarefa.Inicio, _ATarefa.IntervaloDias)) {
        const auto r = ExecutarProcessoTeste({"systemd-analyze", "calendar", "--base-time=" + _ABase,
                                              "--iterations=" + std::to_string(_AQuantidade), expressao},
                                             "", {{"TZ", "UTC"}, {"LC_ALL", "C"}});
        EXPECT_EQ(r.Codigo, 0) << expressao << r.Erros;
        std::istringstream linhas(r.Saida);
        for (std::string linha; std::getline(linhas, linha);) {
            const size_t dois = linha.find(": ");
            // The 4 skipped characters are the day name and the following blank. For example, "Thu
            // 2031-02-27 12:10:00 UTC" yields "2031-02-27 12:10".
            if (dois != std::string::npos &&
                (linha.find("Next elapse") != std::string::npos || linha.find("Iter.") != std::string::npos))
                inicios.push_back(linha.substr(dois + 2 + 4, 16)); // "YYYY-MM-DD HH:MM" after the day's name
        }
    }
    std::sort(inicios.begin(), inicios.end());
    inicios.resize(std::min<size_t>(inicios.size(), static_cast<size_t>(_AQuantidade)));
    return inicios;
}

TEST(CalendarioSystemd, TodoDiaNaHoraAPartirDoInicio) {
    TTarefa tarefa = TarefaExemplo("/usr/bin/true", "/a.rsg");
    tarefa.Inicio = {2031, 2, 27, 12, 10};
    EXPECT_EQ(
        ProximosInicios(tarefa, "2031-01-01 00:00:00 UTC", 4),
        (std::vector<std::string>{"2031-02-27 12:10", "2031-02-28 12:10", "2031-03-01 12:10", "2031-03-02 12:10"}));
    // Created after 12:10: the first start is the next day's.
    EXPECT_EQ(ProximosInicios(tarefa, "2031-02-27 15:00:00 UTC", 1), std::vector<std::string>{"2031-02-28 12:10"});
    tarefa.Inicio = {2031, 12, 31, 8, 5};
    EXPECT_EQ(ProximosInicios(tarefa, "2031-06-01 00:00:00 UTC", 2),
              (std::vector<std::string>{"2031-12-31 08:05", "2032-01-01 08:05"}));
    // With an interval of 10 after the start has passed, the next starts are the 1st, 11th and
    // 21st of the following month.
    tarefa.IntervaloDias = 10;
    EXPECT_EQ(ProximosInicios(tarefa, "2031-12-31 09:00:00 UTC", 3),
              (std::vector<std::string>{"2032-01-01 08:05", "2032-01-11 08:05", "2032-01-21 08:05"}));
    // From 25 November with interval 10, the starts are 25 November, then 1, 11 and 21 December.
    // Later months count the interval from their 1st, not from the start day.
    tarefa.Inicio = {2031, 11, 25, 8, 5};
    EXPECT_EQ(
        ProximosInicios(tarefa, "2031-01-01 00:00:00 UTC", 4),
        (std::vector<std::string>{"2031-11-25 08:05", "2031-12-01 08:05", "2031-12-11 08:05", "2031-12-21 08:05"}));
}

// What cron does before /bin/sh -c: "\%" gives "%", a bare "%" ends the command (the rest is its input).
std::string ComoOCronEntrega(const std::string& _AComando) {
    // A backslash is appended as it comes and then replaced when a % follows. Any other escaped
    // character is kept after the backslash. For example, two backslashes followed by % end the
    // command after both backslashes, because the second backslash clears the escape.
    std::string comando;
    bool escapado = false;
    for (char c : _AComando) {
        if (escapado) {
            if (c == '%')
                comando.back() = '%';
            else
                comando += c;
            escapado = false;
            continue;
        }
        if (c == '%')
            break;
        comando += c;
        escapado = c == '\\';
    }
    return comando;
}

// The command part of a crontab line: after its five time fields.
std::string ComandoDaLinha(const std::string& _ALinha) {
    // Fields are taken as separated by spaces only, not tabs. For example, "10 12 * * * exec x"
    // gives "exec x".
    size_t posicao = 0;
    for (int campo = 0; campo < 5; ++campo) {
        posicao = _ALinha.find(' ', posicao);
        posicao = _ALinha.find_first_not_of(' ', posicao);
    }
    return _ALinha.substr(posicao);
}

TEST(LinhaCron, OShellEntregaOsArgumentosIguais) {
    TPastaTemporaria pasta;
    const std::string programa = ProgramaEco(pasta);
    const std::string saida = pasta / "argumentos";
    for (const std::string& job : cCaminhosDificeis) {
        TTarefa tarefa = TarefaExemplo(programa, job);
        tarefa.SomenteLogado = false;
        tarefa.Inicio = {2020, 1, 1, 12, 10};
        tarefa.PastaTrabalho = pasta / "pasta 50% $X 'q'/";
        std::filesystem::create_directories(tarefa.PastaTrabalho);
        const std::string linha = LinhaCron(tarefa);
        EXPECT_EQ(linha.rfind("10 12 * * * ", 0), 0u) << linha;
        std::filesystem::remove(saida);
        // LOGNAME is set for the logged-on guard, which is off here because SomenteLogado is
        // false.
        const auto r = ExecutarProcessoTeste({"/bin/sh", "-c", ComoOCronEntrega(ComandoDaLinha(linha))}, "",
                                             {{"SAIDA_ARGUMENTOS", saida}, {"LOGNAME", "ninguem"}});
        ASSERT_EQ(r.Codigo, 0) << linha << r.Erros;
        EXPECT_EQ(ArgumentosGravados(saida), (std::vector<std::string>{job, "/auto", "/restore"})) << linha;
        // pwd prints the folder without the trailing slash the task stores, so the expected text
        // drops that slash.
        EXPECT_EQ(LerArquivoTeste(saida + ".pasta"),
                  tarefa.PastaTrabalho.substr(0, tarefa.PastaTrabalho.size() - 1) + "\n");
        EXPECT_EQ(LerLinhaCron(linha), tarefa) << linha;
    }
}

TEST(LinhaCron, GuardasDeDataESessao) {
    TPastaTemporaria pasta;
    const std::string programa = ProgramaEco(pasta);
    const std::string saida = pasta / "argumentos";
    // Returns whether the program ran, judged by whether its output file appeared. The LOGNAME
    // used is a name expected not to be logged on.
    const auto executa = [&](const TTarefa& tarefa) {
        std::filesystem::remove(saida);
        ExecutarProcessoTeste({"/bin/sh", "-c", ComoOCronEntrega(ComandoDaLinha(LinhaCron(tarefa)))}, "",
                              {{"SAIDA_ARGUMENTOS", saida}, {"LOGNAME", "rsg-ninguem-logado"}});
        return ArquivoExisteTeste(saida);
    };
    TTarefa tarefa = TarefaExemplo(programa, "/a.rsg");
    tarefa.SomenteLogado = false;
    // A start in the year 9999 must keep the line's date guard from running the program.
    tarefa.Inicio = {9999, 1, 1, 12, 10};
    EXPECT_FALSE(executa(tarefa)) << "rodou antes da data de início";
    tarefa.Inicio = {2020, 1, 1, 12, 10};
    EXPECT_TRUE(executa(tarefa));
    tarefa.SomenteLogado = true;
    EXPECT_FALSE(executa(tarefa)) << "rodou sem o usuário estar logado";

    tarefa.Habilitada = false;
    tarefa.IntervaloDias = 3;
    tarefa.LimiteMinutos = 60;
    const std::string linha = LinhaCron(tarefa);
    EXPECT_EQ(linha.rfind("#10 12 */3 * * ", 0), 0u) << linha;
    EXPECT_NE(linha.find(" exec timeout 60m "), std::string::npos) << linha;
    EXPECT_EQ(LerLinhaCron(linha), tarefa);
    // A line without the task's marker reads back as no task.
    EXPECT_FALSE(LerLinhaCron("10 12 * * * /usr/bin/backup # outra coisa"));
}

// A start that the logged-on rule skips says so, with the time: on standard error (cron mails it) and, when the
// task names one, in the job's record, which may have any name. The line reads back as the same task; a line of
// the older form, which said nothing, too.
TEST(LinhaCron, ExecucaoPuladaSemUsuarioConectadoDeixaUmaLinha) {
    TPastaTemporaria pasta;
    const std::string programa = ProgramaEco(pasta);
    const std::string saida = pasta / "argumentos";
    TTarefa tarefa = TarefaExemplo(programa, "/a.rsg");
    tarefa.Inicio = {2020, 1, 1, 12, 10};
    const std::regex aviso(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[\d+\] Execução agendada não feita: rsg-ninguem-logado )"
                           R"(não está conectado e a tarefa só roda com o usuário conectado\.\n)");
    // The loop runs once with a record path full of %, $ and quotes, and once with no record at
    // all.
    for (const std::string& registro : {pasta / "Diário 100% $X 'q'.rsg.log", std::string()}) {
        SCOPED_TRACE(registro);
        tarefa.RegistroIgnorada = registro;
        if (!registro.empty())
            GravarArquivoTeste(registro, "registro anterior\n");
        const std::string linha = LinhaCron(tarefa);
        const auto r = ExecutarProcessoTeste({"/bin/sh", "-c", ComoOCronEntrega(ComandoDaLinha(linha))}, "",
                                             {{"SAIDA_ARGUMENTOS", saida}, {"LOGNAME", "rsg-ninguem-logado"}});
        // A skipped start must exit non-zero. The warning must be exactly one line, ended by a
        // newline. The record keeps its earlier content, followed by that line and one more
        // newline.
        EXPECT_NE(r.Codigo, 0);
        EXPECT_FALSE(ArquivoExisteTeste(saida)) << "rodou sem o usuário estar logado";
        EXPECT_TRUE(std::regex_match(r.Erros, aviso)) << r.Erros;
        if (!registro.empty()) {
            EXPECT_EQ(LerArquivoTeste(registro), "registro anterior\n" + r.Erros + "\n");
        }
        EXPECT_EQ(LerLinhaCron(linha), tarefa) << linha;
    }
    // The older form's guard is a "who | grep" with no record. It must read back as logged-on
    // only, with an empty record.
    const std::string antiga = "10 12 * * * who | grep -q \"^$LOGNAME \" && cd '/' && exec '/usr/bin/resgard' "
                               "'/a.rsg' '/auto' # resgard-tarefa: Diario :backup\\x20mardeno :ana";
    const auto lida = LerLinhaCron(antiga);
    ASSERT_TRUE(lida);
    EXPECT_TRUE(lida->SomenteLogado);
    EXPECT_EQ(lida->RegistroIgnorada, "");
}

TEST(Crontab, GuardaAsOutrasLinhasByteAByte) {
    TUsuarioCrontab usuario;
    // An empty name means the user for this test could not be set up, which needs root and the
    // crontab program.
    if (usuario.Nome().empty())
        GTEST_SKIP() << "precisa de root e do programa crontab";
    TAgendadorCron agendador({"crontab", usuario.Nome()});
    // The foreign lines include a comment, an empty MAILTO, a blank line, an escaped % with a
    // trailing comment, and a trailing tab. All must come back byte for byte.
    const std::vector<std::string> alheias = {"# minhas tarefas\n", "MAILTO=\"\"\n", "\n",
                                              "*/5 * * * * date +\\%s >> /tmp/x  # comentário\n",
                                              "@reboot   echo 'olá'\t\n"};
    agendador.GravarCrontab(alheias);
    ASSERT_EQ(agendador.LerCrontab(), alheias);

    TTarefa tarefa = TarefaExemplo("/usr/bin/resgard", "/home/ana/Meus Backups/Diario.rsg");
    tarefa.RegistroIgnorada = "/home/ana/Meus Backups/Diario.rsg.log";
    agendador.Gravar(tarefa);
    TTarefa outra = tarefa;
    outra.Nome = "Semanal";
    agendador.Gravar(outra);
    EXPECT_EQ(agendador.Listar(), (std::vector<std::string>{"Diario", "Semanal"}));
    EXPECT_EQ(agendador.Ler("Diario"), tarefa);

    tarefa.Inicio.Hora = 23;
    agendador.Gravar(tarefa); // replaces its own line, in place
    auto linhas = agendador.LerCrontab();
    // Rewriting Diario keeps its place right after the foreign lines, so there are still exactly
    // two task lines, Diario first.
    ASSERT_EQ(linhas.size(), alheias.size() + 2);
    EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + alheias.size()), alheias);
    EXPECT_EQ(linhas[alheias.size()], LinhaCron(tarefa) + "\n");

    agendador.Excluir("Diario");
    agendador.Excluir("Semanal");
    EXPECT_EQ(agendador.LerCrontab(), alheias);
    // Deleting a task that is gone throws, as the systemd scheduler's deletion does.
    EXPECT_THROW(agendador.Excluir("Diario"), std::runtime_error);
}

TEST(Crontab, SemOProgramaOErroDizOQueFalta) {
    TAgendadorCron agendador({"/nao/existe/crontab", ""});
    try {
        agendador.Listar();
        FAIL() << "listou sem crontab";
    } catch (const std::runtime_error& e) {
        // The error must quote the missing program's path and say that it was not found.
        EXPECT_NE(std::string(e.what()).find("\"/nao/existe/crontab\" não foi encontrado"), std::string::npos)
            << e.what();
    }
}

} // namespace
