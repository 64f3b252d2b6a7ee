/*
 * Tests the backup job object's defaults, which edits mark it as changed, how the FTP fields
 * follow their checkbox, and how database entries are added, removed and reported to observers. A
 * counting observer records control and entry notifications. A separate table test checks that
 * backup item paths are made absolute and normalized.
 */
#include "resgard/core/Resgard_U.h"
#include "resgard/core/TBackupFile.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Records the name of each control it is told about and counts entry-list notifications, so tests
// can assert both order and number.
struct TObservadorContador : TObservadorTrabalho {
    std::vector<std::string> Controles;
    int Entradas = 0;
    void ControleMudou(TControle& c) override { Controles.push_back(c.Nome()); }
    void EntradasMudaram() override { ++Entradas; }
};

class Trabalho : public ::testing::Test {
protected:
    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};
};

} // namespace

// Loading a file that does not exist returns false and leaves the job with its defaults: one
// source, one destination, the short mask, 7-Zip on, page 1, 23 controls and one default entry.
TEST_F(Trabalho, NovoTrabalhoTemOsPadroes) {
    TPastaTemporaria pasta;
    EXPECT_FALSE(job.CarregarOrigemDestino(pasta / "nao-existe.rsg"));
    EXPECT_EQ(job.MemoBackup.Linhas(), std::vector<std::string>{"/nMardeno/Usuario/"});
    EXPECT_EQ(job.EditDestino.Linhas(), std::vector<std::string>{"/nMardeno/Backup/"});
    EXPECT_EQ(job.EditMascara.Texto(), "YYMMDDHHNN");
    EXPECT_TRUE(job.CheckBoxUsar7Zip.Marcado());
    EXPECT_EQ(job.PageControl1.Indice(), 1);
    EXPECT_FALSE(job.CheckBoxRestore.Marcado());
    EXPECT_FALSE(job.EditHost.Habilitado()); // FTP fields follow "Copiar p/ Servidor FTP"
    EXPECT_EQ(job.Label7(), "Arquivos");
    ASSERT_EQ(job.Entradas().size(), 1u);
    EXPECT_EQ(job.Entradas()[0]->AsText(true), "Servidor/3050:Mardeno -USER SYSDBA -PAS velocrane");
    EXPECT_EQ(job.Controles().size(), 23u);
}

// Each case builds its own interface and job and adds one entry, so Entradas()[0] exists and no
// change carries over. FChanged is cleared just before the change.
TEST_F(Trabalho, MarcacaoDeAlteradoPorGrupoDeManipuladores) {
    struct Caso {
        std::function<void(TnfrmBackup&)> mudar;
        bool marca;
        const char* nome;
    };
    const std::vector<Caso> casos = {
        {[](TnfrmBackup& j) { j.MemoLinhaComando.DefinirTexto("ls\r\n"); }, true, "MemoLinhaComando"},
        {[](TnfrmBackup& j) { j.EditMascara.DefinirTexto("YY"); }, true, "EditMascara"},
        {[](TnfrmBackup& j) { j.EditSenhaZip.DefinirTexto("z"); }, true, "EditSenhaZip"},
        {[](TnfrmBackup& j) { j.EditDivdirAnexo.DefinirTexto("10"); }, true, "EditDivdirAnexo"},
        {[](TnfrmBackup& j) { j.CheckBoxDelLocal.DefinirMarcado(true); }, true, "CheckBoxDelLocal"},
        {[](TnfrmBackup& j) { j.CheckBoxHibernar.DefinirMarcado(true); }, true, "CheckBoxHibernar"},
        {[](TnfrmBackup& j) { j.CheckBoxModoPassivo.DefinirMarcado(true); }, true, "CheckBoxModoPassivo"},
        {[](TnfrmBackup& j) { j.CheckBoxEnviarEmail.DefinirMarcado(true); }, true, "CheckBoxEnviarEmail"},
        {[](TnfrmBackup& j) { j.CheckBoxUsar7Zip.DefinirMarcado(false); }, true, "CheckBoxUsar7Zip"},
        {[](TnfrmBackup& j) { j.CheckBoxRestore.DefinirMarcado(true); }, false, "CheckBoxRestore"},
        {[](TnfrmBackup& j) { j.PageControl1.DefinirIndice(0); }, false, "PageControl1"},
        {[](TnfrmBackup& j) { j.Entradas()[0]->EditBase.DefinirTexto("/x.fdb"); }, true, "EditBase"},
        {[](TnfrmBackup& j) { j.Entradas()[0]->EditSenha.DefinirTexto("s"); }, true, "EditSenha"},
        {[](TnfrmBackup& j) { j.ButtonAddClick(); }, true, "ButtonAddClick"},
        {[](TnfrmBackup& j) { j.ButtonDelClick(j.Entradas()[0].get()); }, true, "ButtonDelClick"},
        {[](TnfrmBackup& j) { j.ButtonDelClick(nullptr); }, false, "ButtonDelClick sem foco"},
    };
    for (const Caso& c : casos) {
        // A separate scripted interface per case keeps each job's interaction independent.
        TInterfaceRoteirizada outra;
        TnfrmBackup j(outra);
        j.AdicionarBaseFb();
        j.FChanged = false;
        c.mudar(j);
        EXPECT_EQ(j.FChanged, c.marca) << c.nome;
    }
}

// Unchecking 7-Zip puts a recommendation in Label7. Rechecking shows the status set meanwhile and
// marks the job changed.
TEST_F(Trabalho, Usar7ZipDesligadoMostraARecomendacao) {
    job.CheckBoxUsar7Zip.DefinirMarcado(false);
    EXPECT_EQ(job.Label7(), "A mardeno recomenda a utilização do 7zip no backup.");
    job.DefinirStatus("outro");
    job.CheckBoxUsar7Zip.DefinirMarcado(true);
    EXPECT_EQ(job.Label7(), "outro");
    EXPECT_TRUE(job.FChanged);
}

// The checkbox enables host, folder, user and password together, while the e-mail host stays
// enabled either way. The observer sees one notification per toggle.
TEST_F(Trabalho, CopiarServidorHabilitaOsQuatroCamposFTP) {
    TObservadorContador observador;
    job.AdicionarObservador(&observador);
    job.CheckBoxCopiarServidor.DefinirMarcado(true);
    for (TControle* c :
         std::vector<TControle*>{&job.EditHost, &job.EditDiretorio, &job.EditUsuario, &job.EditSenhaServidor})
        EXPECT_TRUE(c->Habilitado()) << c->Nome();
    EXPECT_TRUE(job.EditEmailHost.Habilitado());
    job.CheckBoxCopiarServidor.DefinirMarcado(false);
    EXPECT_FALSE(job.EditDiretorio.Habilitado());
    EXPECT_TRUE(job.EditEmailHost.Habilitado());
    EXPECT_EQ(observador.Controles, (std::vector<std::string>{"CheckBoxCopiarServidor", "CheckBoxCopiarServidor"}));
    // The observer is a local that dies before the fixture's job, so it is removed to leave the
    // job with no pointer to it.
    job.RemoverObservador(&observador);
}

// New entries go to the end of the list, and the second one gets the default fields. Deleting an
// entry the job does not hold leaves both in place. The whole sequence produces three entry
// notifications.
TEST_F(Trabalho, EntradasAdicionadasNoFimEObservadas) {
    TObservadorContador observador;
    job.AdicionarObservador(&observador);
    TfraFbBase& primeira = job.AdicionarBaseFb();
    primeira.EditBase.DefinirTexto("primeira");
    job.ButtonAddClick();
    ASSERT_EQ(job.Entradas().size(), 2u);
    EXPECT_EQ(job.Entradas()[0]->EditBase.Texto(), "primeira");
    EXPECT_EQ(job.Entradas()[1]->AsText(true), "Servidor/3050:Mardeno -USER SYSDBA -PAS velocrane");
    TfraFbBase estranha;
    job.ButtonDelClick(&estranha);
    EXPECT_EQ(job.Entradas().size(), 2u);
    job.ButtonDelClick(job.Entradas()[0].get());
    ASSERT_EQ(job.Entradas().size(), 1u);
    EXPECT_EQ(job.Entradas()[0]->EditBase.Texto(), "Mardeno");
    EXPECT_EQ(observador.Entradas, 3);
    job.RemoverObservador(&observador);
}

// Relative paths are resolved against the current folder, and repeated separators, "." and ".."
// are collapsed, with ".." stopping at root. A trailing slash marks a folder, so Dir is the path
// itself. Otherwise Dir is the parent, e.g. "/Dados" gives "/".
TEST(BackupItem, FonteAbsolutaENormalizada) {
    const std::string atual = std::filesystem::current_path().string();
    const std::string pai = std::filesystem::current_path().parent_path().string();
    struct Caso {
        std::string caminho, arquivo, dir;
    };
    for (const Caso& c : std::vector<Caso>{{"/Dados/", "/Dados/", "/Dados"},
                                           {"/Dados/*.fdb", "/Dados/*.fdb", "/Dados"},
                                           {"/Dados", "/Dados", "/"},
                                           {"/", "/", "/"},
                                           {"//x//./y/../z/", "/x/z/", "/x/z"},
                                           {"/..", "/", "/"},
                                           {"relativo", atual + "/relativo", atual},
                                           {"../dados/", pai + "/dados/", pai + "/dados"}}) {
        const TBackupItem item(c.caminho);
        EXPECT_EQ(item.FileName, c.arquivo) << c.caminho;
        EXPECT_EQ(item.Dir, c.dir) << c.caminho;
    }
}
