#pragma once

// A moment in the local time of the machine, with the distance from UTC that the zone had at that moment.

#include <cstdint>
#include <ctime>

namespace plataforma {

struct THoraLocal {
    int Ano = 0, Mes = 0, Dia = 0, Hora = 0, Minuto = 0, Segundo = 0;
    int DiaSemana = 0;       // 0 = Sunday
    int DeslocamentoUtc = 0; // seconds east of UTC at that moment, summer time included
};

// All fields zero when the system's calendar cannot hold the moment.
THoraLocal HoraLocal(std::time_t _AMomento);

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, for any year that a time_t reaches.
int64_t DiasDesde1970(int64_t _AAno, int _AMes, int _ADia);

// The system's half of HoraLocal: the six calendar fields of the moment in the local zone; false when the
// system cannot tell them. HoraLocal derives the day of the week and the offset from them, the same way on
// every system.
bool CamposHoraLocal(std::time_t _AMomento, THoraLocal& _AHora);

} // namespace plataforma
