/*
 * Checks how NucleosCompactacao reads the local setting of the same name as a core count. A blank
 * value gives 0. A whole number from 1 is accepted once the blanks around it are trimmed, and an
 * oversized number is capped. Anything else raises EErro with one fixed message. Each case sets
 * the key through a TConfiguracaoLocalTeste that lives for only that pass of the loop.
 */
#include "common/EErro.h"
#include "common/nConfiguracaoLocal.h"
#include "testsupport/ConfiguracaoLocalTeste.h"

#include <gtest/gtest.h>

#include <optional>

TEST(NucleosCompactacao, NumeroInteiroAPartirDeUmOuNadaParaTodos) {
    struct TCaso {
        std::string Valor;
        std::optional<unsigned> Nucleos; // nothing: refused
    };
    // A blank value counts as 0. The twenty-digit case is too large for any 64-bit count, and the
    // expected answer is the cap, 65536.
    for (const TCaso& c : std::vector<TCaso>{{"", 0},
                                             {"  ", 0},
                                             {"1", 1},
                                             {" 3 ", 3},
                                             {"0", std::nullopt},
                                             {"-1", std::nullopt},
                                             {"dois", std::nullopt},
                                             {"2x", std::nullopt},
                                             {"1.5", std::nullopt},
                                             {"99999999999999999999", 65536}}) {
        TConfiguracaoLocalTeste configuracao("NucleosCompactacao", c.Valor);
        if (c.Nucleos) {
            EXPECT_EQ(NucleosCompactacao(), *c.Nucleos) << c.Valor;
            continue;
        }
        // A refused value must throw. Reaching ADD_FAILURE means the value was accepted.
        try {
            NucleosCompactacao();
            ADD_FAILURE() << "aceito: " << c.Valor;
        } catch (const EErro& e) {
            EXPECT_STREQ(e.what(),
                         "Configuração \"NucleosCompactacao\" inválida: use um número inteiro a partir de 1.");
        }
    }
    // A setting that holds only some other key also gives 0, the same as a blank value.
    TConfiguracaoLocalTeste semAChave("OutraChave", "4");
    EXPECT_EQ(NucleosCompactacao(), 0u);
}
