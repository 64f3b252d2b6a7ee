// A program of its own: the Firebird client takes its character conversion once, at its first use, so the
// locale is set first, as every program of the project does at its start.

#include "platform/LocalidadeCaracteres.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/BackupFirebird.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorFirebird.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace {
TServidorFirebird& Servidor() {
    return TServidorFirebird::Compartilhado();
}

std::string NovoBanco(const std::string& nome) {
    const std::string caminho = Servidor().Arquivo(nome + ".fdb");
    Servidor().CriarBanco(caminho, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Blob) +
                                       "create table DADOS (ID integer, TEXTO varchar(100));\n"
                                       "insert into DADOS values (1, 'ação');\n");
    return caminho;
}
} // namespace

// Fault: an accented path ("…/relatório/…") was backed up, then the notice failed with "Cannot transliterate
// character between character sets", the run stopped and the next databases were never backed up. A
// scheduled run has no locale in its environment: the program's start gives it, and the tools it starts, a
// UTF-8 character type.
TEST(BackupFirebirdAcentos, CaminhoComAcentosSemLocalidadeNoAmbiente) {
    for (const char* nome : {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"})
        ::unsetenv(nome);
    plataforma::DefinirLocalidadeCaracteres();
    for (const auto& [nome, valor] : Servidor().Ambiente())
        ::setenv(nome.c_str(), valor.c_str(), 1);

    TPastaTemporaria pasta;
    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};
    job.FLocalidade = plataforma::LocalidadeBrasil();
    job.RemoverTodasEntradas();
    job.FDirDestino = pasta / "destino/";
    job.FNomeArquivo = pasta / "diario.rsg"; // the rebuild's record lives beside it
    std::filesystem::create_directories(Servidor().Arquivo("relatório de ação"));
    const std::string base = NovoBanco("relatório de ação/ação");
    const std::string segunda = NovoBanco("segunda");
    for (const std::string& b : {base, segunda}) {
        TfraFbBase& e = job.AdicionarBaseFb();
        e.EditServidor.DefinirTexto("127.0.0.1");
        e.EditPorta.DefinirTexto(std::to_string(Servidor().Porta()));
        e.EditBase.DefinirTexto(b);
        e.EditSenha.DefinirTexto(Servidor().Senha());
    }
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;

    const auto backups = BackupFirebird(job);
    EXPECT_FALSE(job.FUltimaExecucaoFalhou);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_TRUE(ArquivoExisteTeste(backups[0]));
    EXPECT_TRUE(ArquivoExisteTeste(backups[1]));
    EXPECT_EQ(Servidor().Consultar(base, "select ID, TEXTO from DADOS"), (TLinhasIsql{{"1", "ação"}}));
    const TLinhasIsql avisos = Servidor().Consultar(base, "select ASSUNTO from DVLAVISO order by NUMERODVLAVISO");
    EXPECT_EQ(avisos, (TLinhasIsql{{"Backup e restauração realizados com sucesso"},
                                   {"Backup e restauração realizados com sucesso"}}));
}
