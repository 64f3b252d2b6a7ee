// Every back end of the case mapping gives these pairs; the program's locale (here "C") plays no part.

#include "platform/CodigoPagina.h"

#include <gtest/gtest.h>

TEST(CaixaCaractere, TabelaDeMaiusculasEMinusculas) {
    struct Caso {
        char32_t minuscula, maiuscula;
    };
    for (const Caso& c : {
             Caso{U'a', U'A'},
             Caso{U'z', U'Z'},
             Caso{U'ç', U'Ç'},
             Caso{U'ã', U'Ã'},
             Caso{U'é', U'É'},
             Caso{U'ÿ', U'Ÿ'}, // the pair crosses out of Latin-1
             Caso{U'σ', U'Σ'},
             Caso{U'ж', U'Ж'},
         }) {
        EXPECT_EQ(plataforma::MaiusculaCaractere(c.minuscula), c.maiuscula) << static_cast<uint32_t>(c.minuscula);
        EXPECT_EQ(plataforma::MinusculaCaractere(c.maiuscula), c.minuscula) << static_cast<uint32_t>(c.maiuscula);
    }
    // What has no single-character pair, and what is no letter, stays as it is.
    for (const char32_t c : {U'ß', U'1', U'@', U'€', U'日', char32_t{0x1F600}}) {
        EXPECT_EQ(plataforma::MaiusculaCaractere(c), c) << static_cast<uint32_t>(c);
        EXPECT_EQ(plataforma::MinusculaCaractere(c), c) << static_cast<uint32_t>(c);
    }
}
