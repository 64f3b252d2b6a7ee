// Windows' date and time pictures translated into masks; plain text, so it runs on every system.

#include "platform/Localidade.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plataforma;

TEST(MascaraDeFiguraWindows, Tabela) {
    struct Caso {
        const char* figura;
        const char* separadorData;
        TParteFormato parte;
        const char* esperado;
    };
    const TParteFormato tudo = TParteFormato::Tudo;
    const TParteFormato longa = TParteFormato::DataLonga;
    const TParteFormato curta = TParteFormato::HoraSemSegundos;
    for (const Caso& c : std::vector<Caso>{
             {"dd/MM/yyyy", "/", tudo, "dd/mm/yyyy"},
             {"M/d/yyyy", "/", tudo, "m/d/yyyy"},
             {"d.M.yyyy", ".", tudo, "d/m/yyyy"},
             {"yyyy-MM-dd", "-", tudo, "yyyy/mm/dd"},
             {"dd-MMM-yy", "/", tudo, "dd-mmm-yy"},
             {"y", "/", tudo, "yy"},
             {"yyyyy", "/", tudo, "yyyy"},
             {"ddd dddd ddddd MMMM", "/", tudo, "ddd dddd dddd mmmm"},
             // Quoted text, a quote doubled inside and outside quotes, and letters that are no picture.
             {"dddd, d' de 'MMMM' de 'yyyy", "/", tudo, "dddd, d' de 'mmmm' de 'yyyy"},
             {"yyyy'年'M'月'd'日'", "/", tudo, "yyyy年m月d日"},
             {"d 'd''Anno' yyyy", "/", tudo, "d' d'\"'\"'Anno 'yyyy"},
             {"dd''MM", "/", tudo, "dd\"'\"mm"},
             {"dd 'de' MMMM", "/", tudo, "dd' de 'mmmm"},
             {"'unterminated", "/", tudo, "'unterminated'"},
             {"HH:mm:ss", "/", tudo, "hh:nn:ss"},
             {"h:mm:ss tt", "/", tudo, "h:nn:ss ampm"},
             {"H.mm", "/", tudo, "h.nn"},
             {"HH'h'mm", "/", tudo, "hh'h'nn"},
             {"t h:m", "/", tudo, "ampm h:n"},
             // The era cannot be written: it goes with the text that only joined it.
             {"gg yyyy/MM/dd", "/", tudo, "yyyy/mm/dd"},
             // The long date: the date alone, with full names and the four-digit year.
             {"dddd, MMMM d, yyyy", "/", longa, "dddd, mmmm d, yyyy"},
             {"ddd d MMM yy HH:mm", "/", longa, "dddd d mmmm yyyy"},
             {"dd/MM/yy", "/", longa, "dd/mm/yyyy"},
             // The short time: no seconds.
             {"HH:mm:ss", "/", curta, "hh:nn"},
             {"h:mm:ss tt", "/", curta, "h:nn ampm"},
             {"tt hh:mm:ss", "/", curta, "ampm hh:nn"},
         })
        EXPECT_EQ(MascaraDeFiguraWindows(c.figura, c.separadorData, ":", c.parte), c.esperado) << c.figura;
}

TEST(SeparadorDeFiguraWindows, PrimeiroTextoEntreFiguras) {
    EXPECT_EQ(SeparadorDeFiguraWindows("dd.MM.yyyy", "/"), ".");
    EXPECT_EQ(SeparadorDeFiguraWindows("yyyy-MM-dd", "/"), "-");
    EXPECT_EQ(SeparadorDeFiguraWindows("HH:mm:ss", "."), ":");
    EXPECT_EQ(SeparadorDeFiguraWindows("ddMMyyyy", "/"), "/");
    EXPECT_EQ(SeparadorDeFiguraWindows("yyyy'-'MM'-'dd", "/"), "-");
    EXPECT_EQ(SeparadorDeFiguraWindows("", "/"), "/");
}
