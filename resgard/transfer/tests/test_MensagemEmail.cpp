#include "resgard/transfer/MensagemEmail.h"

#include "testsupport/ZonaTeste.h"

#include <gtest/gtest.h>

// The Date line in the zone of the machine: west and east of UTC, half hours, and summer time.
TEST(MensagemEmail, DataComODeslocamentoDaZona) {
    struct Caso {
        const char* zona;
        std::time_t momento;
        const char* data;
    };
    for (const Caso& c : {
             Caso{"BRT3", 1734201000, "Sat, 14 Dec 2024 15:30:00 -0300"},
             Caso{"IST-5:30", 1734201000, "Sun, 15 Dec 2024 00:00:00 +0530"},
             Caso{"NST3:30", 1734201000, "Sat, 14 Dec 2024 15:00:00 -0330"},
             Caso{"CET-1CEST,M3.5.0,M10.5.0/3", 1719838800, "Mon, 01 Jul 2024 15:00:00 +0200"},
             Caso{"UTC0", 0, "Thu, 01 Jan 1970 00:00:00 +0000"},
         }) {
        const TZonaTeste zona(c.zona);
        EXPECT_EQ(DataEmail(c.momento), c.data) << c.zona;
    }
}
