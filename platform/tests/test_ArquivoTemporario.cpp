/*
 * Tests TArquivoTemporario. Criar makes a new file whose name starts with the given prefix, with
 * mode 0600. The object removes that file when it ends, unless Manter was called on it. A
 * termination signal, once InstalarTerminoLimpo is in place, also removes it.
 */
#include "platform/ArquivoTemporario.h"
#include "platform/ErroSistema.h"
#include "platform/Termino.h"
#include "testsupport/LimitesTeste.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <memory>
#include <set>

using plataforma::TArquivoTemporario;

TEST(ArquivoTemporario, NomesNovosSoDoDonoQueSaemComOObjetoSalvoOsMantidos) {
    TPastaTemporaria pasta;
    std::set<std::string> nomes;
    std::string mantido;
    {
        std::vector<std::unique_ptr<TArquivoTemporario>> temporarios;
        for (int i = 0; i < 200; ++i) {
            auto temporario = std::make_unique<TArquivoTemporario>();
            ASSERT_EQ(temporario->Criar(pasta / ".t-"), 0);
            nomes.insert(temporario->Caminho());
            temporarios.push_back(std::move(temporario));
        }
        EXPECT_EQ(nomes.size(), 200u);
        const std::string& primeiro = temporarios.front()->Caminho();
        EXPECT_EQ(primeiro.rfind(pasta / ".t-", 0), 0u);
        // The name is the prefix followed by six characters; 200 such names are all distinct.
        EXPECT_EQ(primeiro.size(), (pasta / ".t-").size() + 6);
        struct stat info {};
        ASSERT_EQ(::stat(primeiro.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(temporarios.back()->Arquivo().Gravar("fica", 4), 0);
        // Only this object keeps its file; the other 199 are removed when the vector leaves the
        // scope.
        temporarios.back()->Manter();
        mantido = temporarios.back()->Caminho();
    }
    for (const std::string& nome : nomes)
        EXPECT_EQ(ArquivoExisteTeste(nome), nome == mantido) << nome;
    EXPECT_EQ(LerArquivoTeste(mantido), "fica");

    TArquivoTemporario semPasta;
    // A prefix inside a folder that does not exist fails with Inexistente.
    EXPECT_TRUE(plataforma::EhErro(semPasta.Criar(pasta / "falta/.t-"), plataforma::TTipoErro::Inexistente));
}

TEST(ArquivoTemporario, SaiQuandoUmSinalDeTerminoEncerraOPrograma) {
    TPastaTemporaria pasta;
    // Runs in a child because SIGTERM ends the process; the name is written to a file so the
    // parent can check it after the child is gone.
    const int resultado = ExecutarEmFilhoTeste([&] {
        plataforma::InstalarTerminoLimpo();
        TArquivoTemporario temporario;
        if (temporario.Criar(pasta / ".t-") != 0)
            return 1;
        GravarArquivoTeste(pasta / "nome", temporario.Caminho());
        ::raise(SIGTERM);
        return 2;
    });
    // 128 + SIGTERM, not the 2 after raise, shows that the signal ended the child.
    EXPECT_EQ(resultado, 128 + SIGTERM);
    const std::string nome = LerArquivoTeste(pasta / "nome");
    ASSERT_FALSE(nome.empty());
    EXPECT_FALSE(ArquivoExisteTeste(nome));
}
