/*
 * Pins the matching rules of ConfereMascara and ConfereListaMascaras with a table of name and mask
 * pairs. Matching ignores case, accented letters included, unless the third argument is true. A
 * '?' takes one character even when that character spans several UTF-8 bytes, so "çc" does not
 * match "?". A leading '>' inverts the result, while a '>' anywhere else is a plain character.
 */
#include "common/nMascara.h"

#include <gtest/gtest.h>

TEST(ConfereMascara, Tabela) {
    struct Caso {
        const char* nome;
        const char* mascara;
        bool esperado;
    };
    // A '*' has to retry. In "abcbc" against "a*bc", the first "bc" is passed over so the mask can
    // end on the last one. An empty mask matches nothing, "*.*" needs a dot in the name, and "*"
    // matches an empty name.
    for (const Caso& c : std::vector<Caso>{{"arquivo.dcu", "*.dcu", true},
                                           {"ARQUIVO.DCU", "*.dcu", true},
                                           {"arquivo.dcu.bak", "*.dcu", false},
                                           {"ação.txt", "AÇÃO.TXT", true},
                                           {"ç", "?", true},
                                           {"çc", "?", false},
                                           {"abc", "a*c", true},
                                           {"abcbc", "a*bc", true},
                                           {"ab", "a*b*", true},
                                           {"abc", "", false},
                                           {"abc", ">*.txt", true},
                                           {"a.txt", ">*.txt", false},
                                           {"a>b", "a>b", true},
                                           {"semponto", "*.*", false},
                                           {"", "*", true}})
        EXPECT_EQ(ConfereMascara(c.nome, c.mascara), c.esperado) << c.nome << " / " << c.mascara;
    EXPECT_FALSE(ConfereMascara("A.TXT", "a.txt", true));
}

// A list is split at ';', each entry is trimmed, and empty entries are skipped. An empty list
// matches no name, and an entry with no wildcard has to equal the name.
TEST(ConfereListaMascaras, MascarasAparadasESeparadas) {
    EXPECT_TRUE(ConfereListaMascaras("x.log", "*.dcu; *.log ;"));
    EXPECT_FALSE(ConfereListaMascaras("x.txt", "*.dcu;*.log;"));
    EXPECT_FALSE(ConfereListaMascaras("x.txt", ""));
    EXPECT_TRUE(ConfereListaMascaras("/cache/", "*.log;/cache/"));
}
