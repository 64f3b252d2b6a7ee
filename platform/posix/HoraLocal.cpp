/*
 * Splits a time_t into local calendar fields with localtime_r, making the year 1900-based and the
 * month one-based, and returns false when conversion fails.
 */
#include "platform/HoraLocal.h"

namespace plataforma {

bool CamposHoraLocal(std::time_t _AMomento, THoraLocal& _AHora) {
    std::tm local{};
    if (::localtime_r(&_AMomento, &local) == nullptr)
        return false;
    _AHora.Ano = local.tm_year + 1900;
    _AHora.Mes = local.tm_mon + 1;
    _AHora.Dia = local.tm_mday;
    _AHora.Hora = local.tm_hour;
    _AHora.Minuto = local.tm_min;
    _AHora.Segundo = local.tm_sec;
    return true;
}

} // namespace plataforma
