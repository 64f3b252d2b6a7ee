/*
 * Tests the Windows task scheduler layer, where TAgendadorTarefasWindows writes a TTarefa as task
 * XML through a store, lists tasks, reads one back and deletes it by name. XmlTarefa and
 * LerXmlTarefa convert between a task and its definition text. Most cases use
 * TArmazemTarefasGravado, an in-memory store whose Tarefas entries expose the XML and logon kind
 * that were written, so round trips and refused names can be checked without the system. One case
 * drives the store from ArmazemTarefasDoSistema and branches on Wine, whose scheduler keeps less
 * of a task. Errors arrive as std::runtime_error whose text starts with the task name and a colon.
 */
#include "platform/windows/AgendadorTarefasWindows.h"
#include "platform/windows/TarefaXml.h"
#include "platform/windows/TextoHresult.h"
#include "testsupport/ArmazemTarefasGravado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using plataforma::TTarefa;
using plataforma::windows::LerXmlTarefa;
using plataforma::windows::TAgendadorTarefasWindows;
using plataforma::windows::TLogonTarefa;
using plataforma::windows::XmlTarefa;
using testing::HasSubstr;

namespace {

// Baseline task that every case starts from and then edits; LimiteMinutos of 3 * 24 * 60 is 4320
// minutes, three days.
TTarefa TarefaDiaria() {
    TTarefa tarefa;
    tarefa.Nome = "Diario";
    tarefa.Aplicacao = "C:\\Program Files\\Mardeno\\resgard-cli.exe";
    tarefa.Parametros = "C:\\Backups\\Diario.rsg /auto";
    tarefa.PastaTrabalho = "C:\\Program Files\\Mardeno\\";
    tarefa.Comentario = "backup mardeno";
    tarefa.Conta = "ana";
    tarefa.Inicio = {2024, 5, 14, 12, 10};
    tarefa.LimiteMinutos = 3 * 24 * 60;
    tarefa.RegistroIgnorada = "C:\\Backups\\Diario.rsg.log";
    return tarefa;
}

// Counts overlapping matches, because each new search starts one past the last hit: "aa" is found
// twice in "aaa".
size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
    size_t n = 0;
    for (size_t i = texto.find(trecho); i != std::string::npos; i = texto.find(trecho, i + 1))
        ++n;
    return n;
}

// Detects Wine by the export it adds to ntdll.dll; on Windows the lookup finds no such name and
// returns null.
bool SobWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

} // namespace

// Each case edits the baseline and must then pass three checks: Gravar followed by Ler gives it
// back unchanged, Listar shows its name as the only one, and the logon kind follows SomenteLogado
// (Interativo when true, SemSenha otherwise).
TEST(AgendadorWindows, GravadaELidaDeVoltaIgual) {
    struct TCaso {
        const char* Descricao;
        // Captureless lambdas below convert to this plain function pointer.
        void (*Mudar)(TTarefa&);
    } casos[] = {
        {"a tarefa do botão", [](TTarefa&) {}},
        {"acentos, aspas, & e <> nos textos",
         [](TTarefa& t) {
             t.Nome = "Cópia ação & 'cia' (1)";
             t.Parametros = "\"C:\\Backups\\Cópia \"\"ação\"\" & <1>.rsg\" /auto /restore";
             t.Comentario = "backup \"mardeno\" & 'cia' <teste>";
             t.PastaTrabalho = "C:\\Pasta & <ação>\\";
             t.Aplicacao = "C:\\Programas ação\\resgard-cli.exe";
             t.RegistroIgnorada = "C:\\Backups\\Cópia & <1>.rsg.log";
         }},
        {"a cada 7 dias, sem limite, desabilitada, também sem o usuário conectado",
         [](TTarefa& t) {
             t.IntervaloDias = 7;
             t.LimiteMinutos = 0;
             t.Habilitada = false;
             t.SomenteLogado = false;
         }},
        {"90 minutos, sem parâmetros, pasta, conta nem registro",
         [](TTarefa& t) {
             t.LimiteMinutos = 90;
             t.Parametros.clear();
             t.PastaTrabalho.clear();
             t.Conta.clear();
             t.RegistroIgnorada.clear();
             t.Comentario.clear();
         }},
    };
    for (const TCaso& caso : casos) {
        // A fresh store and scheduler for each case, so Tarefas[0] is always the task that this
        // case wrote.
        TArmazemTarefasGravado armazem;
        TAgendadorTarefasWindows agendador(armazem);
        TTarefa tarefa = TarefaDiaria();
        caso.Mudar(tarefa);
        agendador.Gravar(tarefa);
        EXPECT_EQ(agendador.Listar(), std::vector<std::string>{tarefa.Nome}) << caso.Descricao;
        // On a mismatch the stored XML is printed to show what the writer produced.
        EXPECT_EQ(agendador.Ler(tarefa.Nome), tarefa) << caso.Descricao << "\n" << armazem.Tarefas[0].Xml;
        EXPECT_EQ(armazem.Tarefas[0].Logon, tarefa.SomenteLogado ? TLogonTarefa::Interativo : TLogonTarefa::SemSenha)
            << caso.Descricao;
    }
}

TEST(AgendadorWindows, DefinicaoTemOGatilhoDiarioEAAcao) {
    TTarefa tarefa = TarefaDiaria();
    tarefa.IntervaloDias = 7;
    tarefa.LimiteMinutos = 90;
    // Only XmlTarefa runs here, with no store. Several expectations pin the newline and
    // indentation that follow an element, so a change to the writer's layout breaks them.
    const std::string xml = XmlTarefa(tarefa);
    EXPECT_EQ(Ocorrencias(xml, "<CalendarTrigger>"), 1u);
    EXPECT_THAT(xml, HasSubstr("<StartBoundary>2024-05-14T12:10:00</StartBoundary>"));
    EXPECT_THAT(xml, HasSubstr("<ScheduleByDay>\n        <DaysInterval>7</DaysInterval>"));
    EXPECT_EQ(Ocorrencias(xml, "<Exec>"), 1u);
    EXPECT_THAT(xml, HasSubstr("<Command>C:\\Program Files\\Mardeno\\resgard-cli.exe</Command>"));
    EXPECT_THAT(xml, HasSubstr("<Arguments>C:\\Backups\\Diario.rsg /auto</Arguments>"));
    EXPECT_THAT(xml, HasSubstr("<WorkingDirectory>C:\\Program Files\\Mardeno\\</WorkingDirectory>"));
    // The baseline leaves SomenteLogado at its default, which comes out as InteractiveToken right
    // after the user.
    EXPECT_THAT(xml, HasSubstr("<UserId>ana</UserId>\n      <LogonType>InteractiveToken</LogonType>"));
    // 90 minutes is written as the ISO 8601 duration PT90M.
    EXPECT_THAT(xml, HasSubstr("<ExecutionTimeLimit>PT90M</ExecutionTimeLimit>"));
    EXPECT_THAT(xml, HasSubstr("<StartWhenAvailable>false</StartWhenAvailable>"));
    // Habilitada, left at its default, is written as true directly before the limit.
    EXPECT_THAT(xml, HasSubstr("<Enabled>true</Enabled>\n    <ExecutionTimeLimit>"));
}

TEST(AgendadorWindows, TextoNaoMudaAEstruturaDaDefinicao) {
    TTarefa tarefa = TarefaDiaria();
    // Text shaped like closing tags and a second action must be escaped, so the definition still
    // has one Exec and one Command, and reading it must return the exact text.
    tarefa.Comentario = "x</Description></RegistrationInfo><Actions><Exec><Command>C:\\mal.exe</Command></Exec>";
    // A CDATA end, a comment start and entities that are already escaped: the reader must undo
    // only one level of escaping.
    tarefa.Parametros = "a]]><!-- &amp; &#65; </Arguments>";
    const std::string xml = XmlTarefa(tarefa);
    EXPECT_EQ(Ocorrencias(xml, "<Exec>"), 1u);
    EXPECT_EQ(Ocorrencias(xml, "<Command>"), 1u);
    EXPECT_EQ(Ocorrencias(xml, "</Arguments>"), 1u);
    EXPECT_EQ(LerXmlTarefa("Diario", xml), tarefa);

    // A line break in the comment is refused at Gravar.
    tarefa.Comentario = "linha\r\nquebrada";
    TArmazemTarefasGravado armazem;
    TAgendadorTarefasWindows agendador(armazem);
    EXPECT_THROW(agendador.Gravar(tarefa), std::runtime_error);
    // Names with separators, parent references, a colon, or no characters at all are refused by
    // both Gravar and Excluir.
    for (const char* nome : {"..\\Outra", "pasta\\Diario", "a/b", "", "..", "a:b"}) {
        tarefa = TarefaDiaria();
        tarefa.Nome = nome;
        EXPECT_THROW(agendador.Gravar(tarefa), std::runtime_error) << nome;
        EXPECT_THROW(agendador.Excluir(nome), std::runtime_error) << nome;
    }
    // None of the refused calls reached the store.
    EXPECT_TRUE(armazem.Tarefas.empty());
}

// The definition as Windows gives it back: its own declaration and layout, a prefixed namespace, the
// interval of 1 left out, the limit in days, the start with its zone, the account as the domain's.
TEST(AgendadorWindows, LeADefinicaoComoOWindowsDevolve) {
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<!-- exportada -->\r\n"
        "<t:Task version=\"1.2\" xmlns:t=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
        "  <t:RegistrationInfo><t:Date>2024-05-14T09:00:01.1</t:Date><t:Source>Resgard</t:Source>"
        "<t:Description>backup &quot;mardeno&quot; &#231;&#x20AC;</t:Description></t:RegistrationInfo>\r\n"
        "  <t:Triggers><t:CalendarTrigger id=\"x>y\"><t:StartBoundary>2024-05-14T12:10:00-03:00</t:StartBoundary>"
        "<t:ScheduleByDay /></t:CalendarTrigger><t:BootTrigger/></t:Triggers>\r\n"
        "  <t:Principals><t:Principal id='Author'><t:UserId>ESCRITORIO\\ana</t:UserId>"
        "<t:LogonType>Password</t:LogonType></t:Principal></t:Principals>\r\n"
        "  <t:Settings><t:ExecutionTimeLimit>P3DT1H30M</t:ExecutionTimeLimit></t:Settings>\r\n"
        "  <t:Actions Context=\"Author\"><t:Exec><t:Command><![CDATA[C:\\R&D\\resgard-cli.exe]]></t:Command>"
        "</t:Exec></t:Actions>\r\n</t:Task>\r\n";
    // The name comes from the argument rather than from the XML, and it keeps its letter case.
    const TTarefa tarefa = LerXmlTarefa("DIARIO", xml);
    EXPECT_EQ(tarefa.Nome, "DIARIO");
    // &quot; and the decimal and hex numeric references become UTF-8 text.
    EXPECT_EQ(tarefa.Comentario, "backup \"mardeno\" ç€");
    // The -03:00 zone suffix is dropped and the clock time is kept as written.
    EXPECT_EQ(tarefa.Inicio, (plataforma::TMomentoTarefa{2024, 5, 14, 12, 10}));
    // ScheduleByDay without DaysInterval counts as every day.
    EXPECT_EQ(tarefa.IntervaloDias, 1);
    EXPECT_EQ(tarefa.Conta, "ESCRITORIO\\ana");
    // A Password logon reads as not limited to a logged-on user.
    EXPECT_FALSE(tarefa.SomenteLogado);
    // A definition with no Enabled element reads as enabled.
    EXPECT_TRUE(tarefa.Habilitada);
    // P3DT1H30M is 3 days, 1 hour and 30 minutes: 4320 + 60 + 30 = 4410 minutes.
    EXPECT_EQ(tarefa.LimiteMinutos, 3 * 24 * 60 + 90);
    // CDATA content is taken verbatim, so its & needs no escape.
    EXPECT_EQ(tarefa.Aplicacao, "C:\\R&D\\resgard-cli.exe");
    EXPECT_EQ(tarefa.Parametros, "");
    EXPECT_TRUE(plataforma::windows::TarefaNossa(xml));
}

TEST(AgendadorWindows, DefinicaoIncompletaOuInvalidaEErroComONome) {
    // Pieces that are joined into valid and broken definitions; cabeca has no closing tag, so each
    // case supplies its own.
    const std::string cabeca = "<Task xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">";
    const std::string gatilho = "<Triggers><CalendarTrigger><StartBoundary>2024-05-14T12:10:00</StartBoundary>"
                                "<ScheduleByDay><DaysInterval>2</DaysInterval></ScheduleByDay></CalendarTrigger>"
                                "</Triggers>";
    const std::string acao = "<Actions><Exec><Command>C:\\r.exe</Command></Exec></Actions>";
    struct TCaso {
        std::string Xml;
        const char* Erro;
    } casos[] = {
        // What Wine's scheduler keeps of a task: no trigger, an empty action.
        {cabeca + "<Triggers/><Actions Context=\"Author\"><Exec/></Actions></Task>", "um gatilho diário"},
        {cabeca + gatilho + "<Actions><Exec/></Actions></Task>", "um programa a executar"},
        {cabeca +
             "<Triggers><CalendarTrigger><StartBoundary>amanhã</StartBoundary><ScheduleByDay/>"
             "</CalendarTrigger></Triggers>" +
             acao + "</Task>",
         "um início válido"},
        {cabeca +
             "<Triggers><CalendarTrigger><StartBoundary>2024-05-14T12:10:00</StartBoundary><ScheduleByWeek/>"
             "</CalendarTrigger></Triggers>" +
             acao + "</Task>",
         "um gatilho diário"},
        {cabeca + gatilho + acao + "<Settings><ExecutionTimeLimit>P1M</ExecutionTimeLimit></Settings></Task>",
         "um tempo limite válido"},
        {cabeca + gatilho + acao, "sem fim"},
        {cabeca + gatilho + acao + "</Tarefa>", "trocado"},
        {cabeca + "<Actions><Exec><Command>C:\\r&x;</Command></Exec></Actions></Task>", "entidade desconhecida"},
        {[] {
             // Two thousand nested opening tags, which the reader must reject with the phrase
             // about nesting.
             std::string fundo;
             for (int i = 0; i < 2000; ++i)
                 fundo += "<a>";
             return fundo;
         }(),
         "aninhados demais"},
    };
    // Each failure must name the task and carry the expected phrase; a call that returns counts as
    // a failure.
    for (const TCaso& caso : casos) {
        try {
            LerXmlTarefa("Diario", caso.Xml);
            ADD_FAILURE() << "aceitou: " << caso.Xml.substr(0, 200);
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("Diario: ")) << caso.Xml.substr(0, 200);
            EXPECT_THAT(e.what(), HasSubstr(caso.Erro)) << caso.Xml.substr(0, 200);
        }
    }
    // The same pieces, properly closed, are accepted, and DaysInterval 2 is read.
    EXPECT_EQ(LerXmlTarefa("Diario", cabeca + gatilho + acao + "</Task>").IntervaloDias, 2);
}

TEST(AgendadorWindows, ListaSoAsNossasEExcluiPeloNome) {
    TArmazemTarefasGravado armazem;
    // A task that this layer did not write, with a ComHandler action, must be left out of Listar.
    armazem.Registrar("Atualizador", "<Task><Actions><ComHandler/></Actions></Task>", TLogonTarefa::Interativo);
    TAgendadorTarefasWindows agendador(armazem);
    agendador.Gravar(TarefaDiaria());
    TTarefa outra = TarefaDiaria();
    outra.Nome = "Semanal";
    agendador.Gravar(outra);
    EXPECT_EQ(agendador.Listar(), (std::vector<std::string>{"Diario", "Semanal"}));

    outra.IntervaloDias = 7;
    outra.Nome = "SEMANAL"; // the scheduler replaces the task whatever the letter case
    agendador.Gravar(outra);
    // Lookup ignores letter case as well, and the single entry now holds the 7-day interval.
    EXPECT_EQ(agendador.Ler("semanal").IntervaloDias, 7);

    agendador.Excluir("Diario");
    EXPECT_EQ(agendador.Listar(), std::vector<std::string>{"Semanal"});
    try {
        agendador.Excluir("Diario");
        ADD_FAILURE() << "a segunda exclusão foi aceita";
    } catch (const std::runtime_error& e) {
        // A missing task's error is the name, a colon and the Win32 text for file not found, with
        // nothing more.
        EXPECT_EQ(std::string(e.what()), "Diario: " + plataforma::windows::TextoCodigoWin32(ERROR_FILE_NOT_FOUND));
    }
}

// The system's Task Scheduler, as far as Wine's goes: it registers, finds, gives back and deletes a task,
// but keeps neither trigger nor action, and cannot list.
TEST(ArmazemTarefasSistema, RegistraAchaEExclui) {
    // The real system store; the scheduler holds a reference to it, so armazem must outlive
    // agendador.
    auto armazem = plataforma::windows::ArmazemTarefasDoSistema();
    TAgendadorTarefasWindows agendador(*armazem);
    TTarefa tarefa = TarefaDiaria();
    // An accented name tests the wide-character conversion on the way to the system.
    tarefa.Nome = "Teste Resgard ação";
    // Wine writes the stored texts without escaping them, so "&" and "<" would spoil its copy of the task.
    tarefa.Comentario = "backup \"mardeno\" ação";
    try {
        agendador.Excluir(tarefa.Nome); // left by a run that was cut short
    } catch (const std::runtime_error&) {
    }
    // Writing twice, first unattended and then interactive, checks that registering again replaces
    // the task.
    for (bool somenteLogado : {false, true}) {
        tarefa.SomenteLogado = somenteLogado;
        agendador.Gravar(tarefa);
    }

    const std::string xml = armazem->Xml("TESTE RESGARD ação"); // found whatever the letter case
    EXPECT_TRUE(plataforma::windows::TarefaNossa(xml)) << xml;
    EXPECT_THAT(xml, HasSubstr("mardeno"));
    EXPECT_THAT(xml, HasSubstr(" ação</Description>"));
    wchar_t sistema[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(sistema, MAX_PATH), 0u);
    // Under Wine the task also exists as a file in the system folder's tasks directory.
    if (SobWine()) {
        EXPECT_NE(GetFileAttributesW((std::wstring(sistema) + L"\\tasks\\Teste Resgard ação").c_str()),
                  INVALID_FILE_ATTRIBUTES);
    }

    if (SobWine()) {
        try {
            armazem->Nomes();
            // If Wine gains listing this call stops failing, and the message asks for Listar to be
            // tested here.
            ADD_FAILURE() << "o Wine passou a listar as tarefas: teste Listar aqui";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(plataforma::windows::TextoHresult(E_NOTIMPL)));
        }
        EXPECT_THROW(agendador.Ler(tarefa.Nome), std::runtime_error); // no trigger kept
    } else {
        EXPECT_THAT(agendador.Listar(), testing::Contains(tarefa.Nome));
        EXPECT_EQ(agendador.Ler(tarefa.Nome).Parametros, tarefa.Parametros);
    }

    agendador.Excluir(tarefa.Nome);
    const std::string naoAchada = tarefa.Nome + ": " + plataforma::windows::TextoCodigoWin32(ERROR_FILE_NOT_FOUND);
    // After deletion, both Excluir and a direct Xml call must report the same not-found text.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            // The ternary makes one call per pass; the cast gives both branches the type void.
            vez == 0 ? agendador.Excluir(tarefa.Nome) : (void)armazem->Xml(tarefa.Nome);
            ADD_FAILURE() << "a tarefa excluída ainda responde";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), naoAchada);
        }
    }
}
