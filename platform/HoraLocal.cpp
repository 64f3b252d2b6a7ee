#include "platform/HoraLocal.h"

#include <cstdint>

namespace plataforma {
namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, for any year that a time_t reaches.
int64_t DiasDesde1970(int64_t ano, int mes, int dia) {
    ano -= mes <= 2 ? 1 : 0;
    const int64_t era = (ano >= 0 ? ano : ano - 399) / 400;
    const int64_t anoDaEra = ano - era * 400;
    const int64_t diaDoAno = (153 * (mes > 2 ? mes - 3 : mes + 9) + 2) / 5 + dia - 1;
    const int64_t diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + diaDaEra - 719468;
}

} // namespace

THoraLocal HoraLocal(std::time_t _AMomento) {
    THoraLocal hora;
    if (!CamposHoraLocal(_AMomento, hora))
        return {};
    const int64_t dias = DiasDesde1970(hora.Ano, hora.Mes, hora.Dia);
    hora.DiaSemana = static_cast<int>(((dias + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
    // The local fields read as if they were UTC lie exactly the zone's offset away from the moment.
    const int64_t comoUtc = dias * 86400 + hora.Hora * 3600 + hora.Minuto * 60 + hora.Segundo;
    hora.DeslocamentoUtc = static_cast<int>(comoUtc - static_cast<int64_t>(_AMomento));
    return hora;
}

} // namespace plataforma
