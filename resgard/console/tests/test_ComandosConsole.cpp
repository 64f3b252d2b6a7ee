/*
 * Runs the console program end to end over a pipe, with all its input written up front, and checks
 * its output streams, exit status and saved files. The checks cover a whole job edited through
 * commands, which must save the same file as the window's controls do. They also cover when
 * closing asks to save, FTP fields refused while copying to the server is off, wrong input that
 * states a reason and changes nothing, multi-line values ended by "." or end of input, and every
 * command being present in the help, the manual page and the help line.
 */
#include "common/nCifraSenha.h"
#include "resgard/console/OpcoesPadrao.h"
#include "resgard/console/ProgramaConsole.h"
#include "resgard/console/TabelaComandos.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/core/TInterfaceMuda.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {

// Codigo stays -1 until ExecutarProgramaConsole has returned.
struct TSessao {
    int Codigo = -1;
    std::string Saida;
    std::string Erro;
};

// The console program on a job with its commands from a pipe (no terminal: passwords are read as lines).
TSessao Executar(const std::string& _AJob, const std::string& _AEntrada) {
    plataforma::TPipe pipe;
    // All the input is written and the write end is closed before the program runs, so it reads
    // end of input after the last line; an unanswered question therefore meets end of input.
    if (plataforma::CriarPipe(pipe) != 0 || pipe.Escrita.Escrever(_AEntrada) != 0)
        throw std::runtime_error("pipe");
    pipe.Escrita.Fechar();
    std::ostringstream saida, erro;
    TOpcoesConsole opcoes;
    TSessao s;
    s.Codigo = ExecutarProgramaConsole({_AJob}, pipe.Leitura, saida, erro, opcoes);
    s.Saida = saida.str();
    s.Erro = erro.str();
    return s;
}

bool PerguntouGravar(const TSessao& _ASessao) {
    return _ASessao.Saida.find("Gravar Origem/Destino?") != std::string::npos;
}

// The g command followed by two "s" (yes) answers.
const std::string cGravar = "g\ns\ns\n";

} // namespace

TEST(ComandosConsole, TrabalhoInteiroPeloConsoleGravaOMesmoArquivoQueAJanela) {
    TPastaTemporaria pasta;
    const std::string job = pasta / "Diario.rsg";
    // A memo setting reads lines up to "."; s reads the password on the next line; "D editmascara"
    // shows that command and setting names ignore case. "n" and "1" switch a checkbox off and on,
    // "ftp" selects the tab, "bd 2 EditServidor" with no value empties the field, and "br 1"
    // removes the first entry.
    const TSessao s = Executar(job, "d MemoBackup\n/dados/empresa/\n_Fiscal\n/dados/fiscal/\n.\n"
                                    "d EditDestino /backup/\n"
                                    "D editmascara YYYYMMDD_HHNN\n"
                                    "d CheckBoxUsar7Zip n\n"
                                    "d CheckBoxCopiarServidor 1\n"
                                    "d EditHost ftp.exemplo.com.br:2121\n"
                                    "s EditSenhaServidor\nftp-segredo\n"
                                    "s EditSenhaZip\nzip segredo ção\n"
                                    "d PageControl1 ftp\n"
                                    "ba\n"
                                    "bd 2 EditServidor\n"
                                    "bd 2 editbase /dados/MARDENO.FDB\n"
                                    "bs 2\nbase-segredo\n"
                                    "br 1\n"
                                    "m\n" +
                                        cGravar + "q\n");
    EXPECT_EQ(s.Codigo, 0) << s.Erro;
    // Nothing is refused, because EditHost and the FTP password are set after
    // CheckBoxCopiarServidor is switched on.
    EXPECT_EQ(s.Erro, "");
    // The same changes made on the job record, as the window's controls make them, and saved.
    TInterfaceMuda muda;
    TnfrmBackup janela(muda);
    // Loading a file that does not exist starts a new job, as the program does.
    janela.CarregarOrigemDestino(pasta / "nenhum.rsg"); // a new job, as the program starts one
    janela.MemoBackup.DefinirLinhas({"/dados/empresa/", "_Fiscal", "/dados/fiscal/"});
    janela.EditDestino.DefinirLinhas({"/backup/"});
    janela.EditMascara.DefinirTexto("YYYYMMDD_HHNN");
    janela.CheckBoxUsar7Zip.DefinirMarcado(false);
    janela.CheckBoxCopiarServidor.DefinirMarcado(true);
    janela.EditHost.DefinirTexto("ftp.exemplo.com.br:2121");
    janela.EditSenhaServidor.DefinirTexto("ftp-segredo");
    janela.EditSenhaZip.DefinirTexto("zip segredo ção");
    // Tab 0 is the one the console calls ftp.
    janela.PageControl1.DefinirIndice(0);
    janela.ButtonAddClick();
    TfraFbBase& segunda = *janela.Entradas()[1];
    segunda.EditServidor.DefinirTexto("");
    segunda.EditBase.DefinirTexto("/dados/MARDENO.FDB");
    segunda.EditSenha.DefinirTexto("base-segredo");
    janela.ButtonDelClick(janela.Entradas()[0].get());
    janela.GravarOrigemDestino(pasta / "janela.rsg");
    const std::string gravado = LerArquivoTeste(job);
    // The file saved from the console must match the one saved through the window byte for byte.
    EXPECT_EQ(gravado, LerArquivoTeste(pasta / "janela.rsg"));
    // The database password is stored as CriptografarSenha gives it, not as typed.
    EXPECT_NE(gravado.find("EditSenha=" + CriptografarSenha("base-segredo")), std::string::npos) << gravado;

    // Shown masked, never in the clear.
    for (const char* senha : {"ftp-segredo", "zip segredo", "base-segredo"})
        EXPECT_EQ(s.Saida.find(senha), std::string::npos) << senha;
    // A password shows as eight asterisks, whatever its length.
    EXPECT_NE(s.Saida.find("  EditSenhaZip            (Senha ZIP): ********\n"), std::string::npos) << s.Saida;
    EXPECT_NE(s.Saida.find("  1  EditServidor=  EditPorta=3050  EditBase=/dados/MARDENO.FDB  EditUser=SYSDBA  "
                           "EditSenha=********\n"),
              std::string::npos)
        << s.Saida;
    // A message box raised while the job was being edited is printed on standard output.
    EXPECT_NE(s.Saida.find("A mardeno recomenda a utilização do 7zip no backup."), std::string::npos);

    // Opened again, the job shows what was saved, and closing asks nothing.
    const TSessao denovo = Executar(job, "m\n");
    EXPECT_NE(denovo.Saida.find("  EditDestino             (Pastas Destinos Backup):\n      /backup/\n"),
              std::string::npos)
        << denovo.Saida;
    EXPECT_NE(denovo.Saida.find("  EditSenhaServidor       (Senha): ********\n"), std::string::npos);
    EXPECT_FALSE(PerguntouGravar(denovo));
}

// Each case runs in a fresh job with its input ending right after the commands. An edit therefore
// meets the save question with no answer left.
TEST(ComandosConsole, MarcaDeAlteradoComoNaJanela) {
    struct Caso {
        const char* comandos;
        bool pergunta;
    };
    // The restore option and the visible tab have no change handler in the window; a value set again is no
    // change; every other setting and every change of the database entries is.
    for (const Caso& c : std::vector<Caso>{{"d CheckBoxRestore 1\n", false},
                                           {"d PageControl1 0\n", false},
                                           {"d EditMascara YYMMDDHHNN\n", false},
                                           {"m\n", false},
                                           {"d EditMascara YYMMDD\n", true},
                                           {"d CheckBoxHibernar sim\n", true},
                                           {"d MemoExclusao\n*.tmp\n.\n", true},
                                           {"s EditEmailSenha\nx\n", true},
                                           {"ba\n", true},
                                           {"br 1\n", true},
                                           {"bd 1 EditPorta 3051\n", true},
                                           {"bs 1\nnova\n", true}}) {
        // A fresh folder each time, so every case starts from a new job with default values.
        TPastaTemporaria pasta;
        const TSessao s = Executar(pasta / "job.rsg", c.comandos);
        EXPECT_EQ(PerguntouGravar(s), c.pergunta) << c.comandos << s.Saida;
        // The input ends at the question: the changes are lost, which is said and counts for the exit status.
        EXPECT_EQ(s.Erro, c.pergunta ? "As alterações de \"" + (pasta / "job.rsg") +
                                           "\" não foram gravadas: a entrada terminou antes da resposta.\n"
                                     : "")
            << c.comandos;
        // Exit status 2 reports changes lost because input ended at the save question; otherwise
        // it is 0.
        EXPECT_EQ(s.Codigo, c.pergunta ? 2 : 0) << c.comandos;
    }
}

// Each FTP field is refused while CheckBoxCopiarServidor is off. "s EditSenhaServidor" is refused
// before any password is read, so the next line runs as a command. Switching the box off again
// keeps the field's value but lists it as disabled.
TEST(ComandosConsole, CamposDoFTPSoComCopiarParaServidorLigado) {
    TPastaTemporaria pasta;
    const TSessao s = Executar(pasta / "job.rsg", "d EditHost ftp.exemplo\n"
                                                  "s EditSenhaServidor\n"
                                                  "d CheckBoxCopiarServidor 1\n"
                                                  "d EditHost ftp.exemplo\n"
                                                  "d CheckBoxCopiarServidor 0\n"
                                                  "d EditUsuario joao\n"
                                                  "m\n"
                                                  "q\nn\n");
    // Each refusal is said at once; the line after it is the next command, not an answer to a box.
    const std::string recusa =
        " está desabilitado, como na janela: os campos do FTP valem com CheckBoxCopiarServidor ligado.\n";
    // Exactly the three refusals, in input order, and nothing else on standard error.
    EXPECT_EQ(s.Erro, "EditHost" + recusa + "EditSenhaServidor" + recusa + "EditUsuario" + recusa);
    EXPECT_NE(s.Saida.find("  EditHost                (Host (Nome ou IP)): ftp.exemplo\n"), std::string::npos)
        << s.Saida;
    EXPECT_NE(s.Saida.find("  EditHost                (Host (Nome ou IP), desabilitado): ftp.exemplo\n"),
              std::string::npos)
        << s.Saida;
    // A refusal is a plain line, not a box waiting for Enter.
    EXPECT_EQ(s.Saida.find("[OK: Enter]"), std::string::npos);
}

// Each wrong command runs alone in a new job: its message goes to standard error, nothing asks to
// save and the exit status stays 0.
TEST(ComandosConsole, EntradaErradaDizOMotivoENaoMudaNada) {
    struct Caso {
        const char* comando;
        const char* erro;
    };
    for (const Caso& c : std::vector<Caso>{
             {"d Inexistente 1", "Configuração desconhecida: \"Inexistente\". O comando m mostra os nomes."},
             {"d", "Falta o nome da configuração. O comando m mostra os nomes."},
             {"d EditSenhaZip abc", "EditSenhaZip é uma senha: digite-a sem eco com o comando s EditSenhaZip."},
             {"s EditMascara", "EditMascara não é uma senha: use o comando d."},
             {"d CheckBoxHibernar talvez", "Valor inválido para CheckBoxHibernar: use 1 (ligado) ou 0 (desligado)."},
             {"d PageControl1 7", "Valor inválido para PageControl1: use 0 (FTP) ou 1 (Email)."},
             {"br 0", "Não há a base \"0\": o trabalho tem 1 base, numeradas a partir de 1."},
             {"br 2", "Não há a base \"2\": o trabalho tem 1 base, numeradas a partir de 1."},
             {"bd x EditBase y", "Não há a base \"x\": o trabalho tem 1 base, numeradas a partir de 1."},
             {"bd 1 EditNada y",
              "Campo desconhecido: \"EditNada\". Use EditServidor, EditPorta, EditBase ou EditUser."},
             {"bd 1 EditSenha y", "EditSenha é uma senha: digite-a sem eco com o comando bs 1."},
             {"bs 1", "Fim da entrada: a senha não foi mudada."},
         }) {
        TPastaTemporaria pasta;
        const TSessao s = Executar(pasta / "job.rsg", std::string(c.comando) + "\n");
        EXPECT_EQ(s.Erro, std::string(c.erro) + "\n") << c.comando;
        EXPECT_FALSE(PerguntouGravar(s)) << c.comando;
        EXPECT_EQ(s.Codigo, 0) << c.comando;
    }

    // A command without arguments given some, or an unknown one, shows the commands.
    TPastaTemporaria pasta;
    // Each of the two lines prints the help line; the expected count of three includes one more
    // that the session prints besides them.
    const TSessao s = Executar(pasta / "job.rsg", "ba 3\nzzz\n");
    EXPECT_FALSE(PerguntouGravar(s));
    size_t vezes = 0;
    for (size_t p = 0; (p = s.Saida.find("Comandos: i = iniciar o backup", p)) != std::string::npos; ++p)
        ++vezes;
    EXPECT_EQ(vezes, 3u);
}

// An empty list is entered with "." alone. The exclusion list's input ends before its "." yet
// keeps both lines, leading blanks included.
TEST(ComandosConsole, LinhasAteOPontoOuAteOFimDaEntrada) {
    TPastaTemporaria pasta;
    const std::string job = pasta / "job.rsg";
    // An empty list, then lines whose input ends before the "." (what came is kept, and closing asks).
    const TSessao s = Executar(job, "d MemoBackup\n.\nm\nd MemoExclusao\n*.tmp\n  *.log\n");
    // The empty backup list shows its heading directly followed by the next setting.
    EXPECT_NE(s.Saida.find("(Pastas/Arquivos para Backup):\n  MemoExclusao"), std::string::npos) << s.Saida;
    EXPECT_NE(s.Saida.find("(Pastas/Arquivos para EXCLUSÃO do Resgard):\n      *.tmp\n        *.log\n"),
              std::string::npos)
        << s.Saida;
    // The cut-off list still counts as a change, so closing asks to save.
    EXPECT_TRUE(PerguntouGravar(s));
}

TEST(ComandosConsole, AjudaEManualListamCadaComando) {
    const std::string manual = LerArquivoTeste(std::string(RESGARD_FONTES) + "/resgard/dados/resgard-cli.1");
    const std::string ajuda = TextoAjudaResgard("resgard-cli");
    for (const TComandoConsole& comando : ComandosConsole()) {
        const std::string item =
            comando.Sintaxe.empty() ? ".TP\n.B " + comando.Nome + "\n" : ".TP\n.BR " + comando.Nome + " ";
        EXPECT_NE(manual.find(item), std::string::npos) << comando.Nome;
        EXPECT_NE(ajuda.find("\n  " + comando.Nome + " "), std::string::npos) << comando.Nome;
        EXPECT_NE(LinhaComandos().find(comando.Nome + " = " + comando.Resumo), std::string::npos) << comando.Nome;
    }
}
