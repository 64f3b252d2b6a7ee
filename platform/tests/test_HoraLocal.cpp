#include "platform/HoraLocal.h"

#include "testsupport/ZonaTeste.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

std::string Campos(const plataforma::THoraLocal& h) {
    const int minutos = h.DeslocamentoUtc / 60;
    const int absoluto = minutos < 0 ? -minutos : minutos;
    char texto[64];
    std::snprintf(texto, sizeof texto, "%04d %02d %02d %02d %02d %02d %d %c%02d%02d", h.Ano, h.Mes, h.Dia, h.Hora,
                  h.Minuto, h.Segundo, h.DiaSemana, minutos < 0 ? '-' : '+', absoluto / 60, absoluto % 60);
    return texto;
}

// The C library's own reading of the moment: %z comes from the zone's record, not from our arithmetic.
std::string CamposDaBiblioteca(std::time_t _AMomento) {
    std::tm local{};
    ::localtime_r(&_AMomento, &local);
    char texto[64];
    std::strftime(texto, sizeof texto, "%Y %m %d %H %M %S %w %z", &local);
    return texto;
}

} // namespace

TEST(HoraLocal, ConcordaComABibliotecaEmVariasZonasEDatas) {
    struct Caso {
        const char* zona;
        std::time_t momento;
        const char* esperado;
    };
    // POSIX zone rules, so that no zone database is needed: three hours west, five and a half east, and a
    // zone with summer time one second on each side of both of its switches in 2024.
    const char* berlim = "CET-1CEST,M3.5.0,M10.5.0/3";
    for (const Caso& c : {
             Caso{"BRT3", 1709175599, "2024 02 28 23 59 59 3 -0300"},
             Caso{"BRT3", -1, "1969 12 31 20 59 59 3 -0300"},
             Caso{"IST-5:30", 1709175599, "2024 02 29 08 29 59 4 +0530"},
             Caso{"IST-5:30", 4107585600, "2100 03 01 17 30 00 1 +0530"},
             Caso{berlim, 1711846799, "2024 03 31 01 59 59 0 +0100"},
             Caso{berlim, 1711846800, "2024 03 31 03 00 00 0 +0200"},
             Caso{berlim, 1729990799, "2024 10 27 02 59 59 0 +0200"},
             Caso{berlim, 1729990800, "2024 10 27 02 00 00 0 +0100"},
             Caso{"UTC0", 0, "1970 01 01 00 00 00 4 +0000"},
         }) {
        const TZonaTeste zona(c.zona);
        EXPECT_EQ(Campos(plataforma::HoraLocal(c.momento)), c.esperado) << c.zona << " " << c.momento;
        EXPECT_EQ(CamposDaBiblioteca(c.momento), c.esperado) << c.zona << " " << c.momento;
    }
}
