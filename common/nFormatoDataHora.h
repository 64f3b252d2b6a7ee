#pragma once

// Dates, times and numbers written with an explicit locale record: the archive name mask, the summary's
// sizes, the values that the switchboard lists.

#include "platform/Localidade.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TDataHora {
    int Ano = 1899;
    int Mes = 12;
    int Dia = 30;
    int Hora = 0;
    int Minuto = 0;
    int Segundo = 0;
    int Milissegundo = 0;

    bool operator==(const TDataHora&) const = default;
};

// Years 1 to 9999, a day that the month has, 0-23:0-59:0-59.0-999.
bool DataHoraValida(const TDataHora& _ADataHora);
// 0 = Sunday.
int DiaDaSemana(const TDataHora& _ADataHora);
// The local date and time of the machine's clock.
TDataHora DataHoraLocalAtual();
// Days since 30 December 1899, the time of day as the fraction: how the product's date values count.
double DataHoraParaSerial(const TDataHora& _ADataHora);

// A result longer than this cannot be a file name, so the mask that gives it is refused.
inline constexpr size_t cTamanhoMaximoDataHora = 255;

// Applies a date-time mask. Letters count without regard to case, also inside words:
//   y yy: year in two digits; yyy yyyy: in four; m mm: month (the minute when the last letter before it was
//   h); mmm mmmm: month names; d dd: day; ddd dddd: day names; ddddd dddddd: the locale's short and long date;
//   h hh: hour (1-12 when an am/pm marker follows later in the mask); n nn: minute; s ss: second; z zz zzz:
//   milliseconds; t tt: the locale's short and long time; c: short date, a blank and the long time (the time
//   left out at midnight); am/pm and a/p: the marker in the case of the mask; ampm: the locale's texts;
//   aaa aaaa: day names; / and :: the locale's separators; '...' and "...": the text itself.
// Longer runs of y m d h n s z t c count as the longest form. Every other character is itself.
// Raises EErro for an empty mask, a quote without its end, a result longer than cTamanhoMaximoDataHora bytes,
// or an invalid date.
std::string FormatarDataHora(std::string_view _AMascara, const TDataHora& _ADataHora,
                             const plataforma::TLocalidade& _ALocalidade);

// Reads a date written in the locale's short date format (day, month and year in its order, between its date
// separators; a two-digit year is 2000-2049 or 1950-1999). False when the text is not such a date.
bool LerDataCurta(std::string_view _ATexto, const plataforma::TLocalidade& _ALocalidade, TDataHora& _AData);

// Fixed decimals with the locale's decimal separator and no grouping: 1536 with 2 places gives "1536,00".
std::string FormatarDecimal(double _AValor, int _ACasas, const plataforma::TLocalidade& _ALocalidade);
// Groups of three digits with the locale's thousands separator ("#,##0"): "26.214.400".
std::string FormatarMilhares(int64_t _AValor, const plataforma::TLocalidade& _ALocalidade);
// Up to 15 significant digits, without trailing zeros; scientific ("1,5E20", "1E-5") below 0.0001 and from
// 10^15 on.
std::string FormatarNumeroGeral(double _AValor, const plataforma::TLocalidade& _ALocalidade);
