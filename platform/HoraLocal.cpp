#include "platform/HoraLocal.h"

#include <cstdint>

namespace plataforma {

int64_t DiasDesde1970(int64_t _AAno, int _AMes, int _ADia) {
    _AAno -= _AMes <= 2 ? 1 : 0;
    const int64_t era = (_AAno >= 0 ? _AAno : _AAno - 399) / 400;
    const int64_t anoDaEra = _AAno - era * 400;
    const int64_t diaDoAno = (153 * (_AMes > 2 ? _AMes - 3 : _AMes + 9) + 2) / 5 + _ADia - 1;
    const int64_t diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + diaDaEra - 719468;
}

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
