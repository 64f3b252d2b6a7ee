/*
 * Checks each form of the connection text, including a port that is dropped when the server is
 * empty.
 */
#include "common/firebird/TextoConexao.h"

#include <gtest/gtest.h>

TEST(TextoConexaoFirebird, FormasDoEndereco) {
    struct TCaso {
        std::string Servidor, Porta, Base, Texto;
    } casos[] = {
        {"", "3050", "/dados/base.fdb", "/dados/base.fdb"},
        {"", "", "/dados/base.fdb", "/dados/base.fdb"},
        {"servidor", "3051", "/dados/base.fdb", "servidor/3051:/dados/base.fdb"},
        {"servidor", "", "/dados/base.fdb", "servidor:/dados/base.fdb"},
        {"servidor", "3051", "MARDENO", "servidor/3051:MARDENO"},
    };
    // The failure message names the case's server and port.
    for (const TCaso& c : casos)
        EXPECT_EQ(TextoConexaoFirebird(c.Servidor, c.Porta, c.Base), c.Texto) << c.Servidor << "|" << c.Porta;
}
