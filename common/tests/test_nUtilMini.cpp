/*
 * Checks small text and timing helpers. These cover cutting and splitting on separators of any
 * length, appending entries with a separator, and formatting a microsecond count. They also cover
 * a stopwatch and messages routed through a replaceable display function.
 */
#include "common/nUtilMini.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Tokens, CortarTokenTomaOPrimeiroEDeixaORestante) {
    struct Caso {
        std::string texto, separador, token, resto;
    };
    for (const Caso& c : std::vector<Caso>{{"a;b;c", ";", "a", "b;c"},
                                           {"abc", ";", "abc", ""},
                                           {";b", ";", "", "b"},
                                           {"host:21", ":", "host", "21"},
                                           {"host", ":", "host", ""},
                                           {"a{#13#10}b", "{#13#10}", "a", "b"},
                                           {"", ";", "", ""}}) {
        // CortarToken removes the token and its separator from the text it is given. PrimeiroToken
        // returns the same token and leaves its argument unchanged.
        std::string texto = c.texto;
        EXPECT_EQ(CortarToken(texto, c.separador), c.token) << c.texto;
        EXPECT_EQ(texto, c.resto) << c.texto;
        EXPECT_EQ(PrimeiroToken(c.texto, c.separador), c.token) << c.texto;
    }
}

TEST(Tokens, PegarTokenAvancaAPosicaoAlemDoSeparador) {
    int64_t posicao = 1;
    const std::string texto = "\"C:\\Prog Files\\x.exe\" -a";
    // Positions count from 1. Starting at 2 skips the opening quote, the path fills positions 2 to
    // 20, and the closing quote is at 21, so the position ends at 22.
    posicao = 2;
    EXPECT_EQ(PegarToken(texto, posicao, "\""), "C:\\Prog Files\\x.exe");
    EXPECT_EQ(posicao, 22);
    posicao = 1;
    EXPECT_EQ(PegarToken("abc", posicao, ";"), "abc");
    // Once the position is past the end, the next call returns empty text.
    EXPECT_EQ(PegarToken("abc", posicao, ";"), "");
}

TEST(Tokens, DividirTexto) {
    EXPECT_EQ(DividirTexto("", ";"), std::vector<std::string>{});
    EXPECT_EQ(DividirTexto("a;;b", ";"), (std::vector<std::string>{"a", "", "b"}));
    // A trailing separator adds no empty last element, while a leading separator gives an empty
    // first element.
    EXPECT_EQ(DividirTexto("a;", ";"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(DividirTexto(";a", ";"), (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(DividirTexto("2.5.8.27089", "."), (std::vector<std::string>{"2", "5", "8", "27089"}));
    // Nothing to cut at: the whole text, and no endless loop.
    EXPECT_EQ(DividirTexto("a;b", ""), (std::vector<std::string>{"a;b"}));
    EXPECT_EQ(DividirTexto("", ""), std::vector<std::string>{});
}

TEST(AcrescentarTexto, SeparaEntradasESomenteSeAusenteIgnoraCaixa) {
    std::string coletado;
    // The separator, \r\n by default, is inserted only when the text is not empty. An empty entry
    // still adds the separator.
    AcrescentarTexto(coletado, "x");
    EXPECT_EQ(coletado, "x");
    AcrescentarTexto(coletado, "");
    EXPECT_EQ(coletado, "x\r\n");

    std::string texto = "a\r\nB";
    // With the last argument true, an entry is added only if no whole entry equals it when case is
    // ignored. So "b" is refused because of "B", but "a" is added next to "ab".
    AcrescentarTexto(texto, "b", "\r\n", true);
    EXPECT_EQ(texto, "a\r\nB");
    std::string ab = "ab";
    AcrescentarTexto(ab, "a", "\r\n", true);
    EXPECT_EQ(ab, "ab\r\na");
}

TEST(FormatarMicrossegundos, OcultaOsDigitosAbaixoDaPrecisao) {
    struct Caso {
        int64_t micro;
        const char* texto;
    };
    // The text shows hours, minutes, seconds, milliseconds and microseconds, with '#' for hidden
    // low digits. At 2 s only the last digit is hidden, and at 45 s everything below the second is
    // hidden. Hours may run past two digits.
    for (const Caso& c : std::vector<Caso>{{500123, "00:00:00,500.123"},
                                           {799999, "00:00:00,799.999"},
                                           {2000000, "00:00:02,000.00#"},
                                           {-2000000, "-00:00:02,000.00#"},
                                           {45600000, "00:00:45########"},
                                           {83500000, "00:01:23########"},
                                           {int64_t{100} * 3600000000 + 1, "100:00:00########"},
                                           {0, "00:00:00,000.000"}})
        EXPECT_EQ(FormatarMicrossegundos(c.micro), c.texto) << c.micro;
    // The most negative value still produces a text.
    EXPECT_FALSE(FormatarMicrossegundos(INT64_MIN).empty());
}

TEST(Cronometro, MedeOTempoEmMicrossegundos) {
    TCronometro c;
    IniciarCronometro(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string texto = TempoDecorrido(c);
    EXPECT_GE(c.Microssegundos, 20000);
    EXPECT_EQ(texto.substr(0, 9), "00:00:00,");
}

TEST(MostrarMensagem, PassaPeloExibidorDaFrente) {
    std::vector<std::string> vistas;
    // DefinirExibidorMensagem returns the display it replaces, and the test puts that display back
    // so later tests are unaffected.
    auto anterior = DefinirExibidorMensagem([&](const std::string& t) { vistas.push_back(t); });
    MostrarMensagem("olá");
    DefinirExibidorMensagem(anterior);
    EXPECT_EQ(vistas, std::vector<std::string>{"olá"});
}
