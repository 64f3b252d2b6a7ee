/*
 * Tests how a database entry is written as one connection line and how its password field hides
 * and shows the password. AsText joins server, "/port", ":base", user and optionally password,
 * leaving out empty parts. Hiding keeps the real password aside while the field shows a mask.
 */
#include "resgard/core/fraFbBase_U.h"

#include "testsupport/EntradaTeste.h"

#include <gtest/gtest.h>

// The ":" before the base appears only when a server or port precedes it. " -PAS" appears only
// when AsText is asked to include the password.
TEST(fraFbBase, AsTextDeixaDeForaOsCamposVazios) {
    struct Caso {
        const char *servidor, *porta, *base, *usuario, *senha, *comSenha, *semSenha;
    };
    for (const Caso& c :
         std::vector<Caso>{{"Servidor", "3050", "Mardeno", "SYSDBA", "velocrane",
                            "Servidor/3050:Mardeno -USER SYSDBA -PAS velocrane", "Servidor/3050:Mardeno -USER SYSDBA"},
                           {"", "", "/dados/b.fdb", "", "", "/dados/b.fdb", "/dados/b.fdb"},
                           {"srv", "", "/b.fdb", "", "", "srv:/b.fdb", "srv:/b.fdb"},
                           {"", "3050", "/b.fdb", "", "", "/3050:/b.fdb", "/3050:/b.fdb"},
                           {"", "", "", "", "", "", ""},
                           {"", "", "", "u", "p", " -USER u -PAS p", " -USER u"}}) {
        TfraFbBase f;
        PreencherEntrada(f, c.servidor, c.porta, c.base, c.usuario, c.senha);
        EXPECT_EQ(f.AsText(true), c.comSenha);
        EXPECT_EQ(f.AsText(false), c.semSenha);
    }
}

TEST(fraFbBase, OcultarEMostrarSenha) {
    TfraFbBase f;
    int alteracoes = 0;
    f.AoAlterar = [&] { ++alteracoes; };
    f.EditSenha.DefinirTexto("ação");
    f.OcultarSenha();
    EXPECT_EQ(f.EditSenha.Texto(), "****"); // characters, not bytes
    EXPECT_EQ(f.SenhaOculta(), "ação");
    EXPECT_EQ(f.AsText(true), "Servidor/3050:Mardeno -USER SYSDBA -PAS ação");
    EXPECT_EQ(f.EditSenha.CaracterSenha(), '*');
    // Both the typed password and the hiding count as changes, giving two calls to AoAlterar.
    EXPECT_EQ(alteracoes, 2);

    f.MostrarSenha();
    EXPECT_EQ(f.EditSenha.Texto(), "ação");
    EXPECT_TRUE(f.SenhaOculta().empty());
    // Showing again when nothing is hidden leaves the field as it is.
    f.MostrarSenha();
    EXPECT_EQ(f.EditSenha.Texto(), "ação");

    // Typing into a hidden field replaces the password, mask characters included.
    f.OcultarSenha();
    f.EditSenha.DefinirTexto("****x");
    EXPECT_TRUE(f.SenhaOculta().empty());
    EXPECT_EQ(f.Senha(), "****x");
}
