// The locales that every system has the same: the product's own and the C library's.

#include "platform/Localidade.h"

namespace plataforma {

// The program's own Brazilian locale, which puts the day first, uses a comma for decimals and a
// dot for thousands. The day-name lists begin with Sunday. In the long date, " de " is quoted so
// that its letters are kept as text and not read as mask codes.
TLocalidade LocalidadeBrasil() {
    return {
        .NomesMesesCurtos = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"},
        .NomesMesesLongos = {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro",
                             "outubro", "novembro", "dezembro"},
        .NomesDiasCurtos = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"},
        .NomesDiasLongos = {"domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira",
                            "sábado"},
        .SeparadorData = "/",
        .SeparadorHora = ":",
        .SeparadorDecimal = ",",
        .SeparadorMilhar = ".",
        .FormatoDataCurta = "dd/mm/yyyy",
        .FormatoDataLonga = "dddd, d' de 'mmmm' de 'yyyy",
        .FormatoHoraCurta = "hh:nn",
        .FormatoHoraLonga = "hh:nn:ss",
        .TextoAM = "AM",
        .TextoPM = "PM",
    };
}

// The C library's locale, with its month-first short date and two-digit year. It uses a dot for
// decimals and has an empty thousands separator. Its long date joins the fields with spaces only,
// so it needs no quoted text.
TLocalidade LocalidadeC() {
    return {
        .NomesMesesCurtos = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
        .NomesMesesLongos = {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                             "October", "November", "December"},
        .NomesDiasCurtos = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        .NomesDiasLongos = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
        .SeparadorData = "/",
        .SeparadorHora = ":",
        .SeparadorDecimal = ".",
        .SeparadorMilhar = "",
        .FormatoDataCurta = "mm/dd/yy",
        .FormatoDataLonga = "dddd mmmm d yyyy",
        .FormatoHoraCurta = "hh:nn",
        .FormatoHoraLonga = "hh:nn:ss",
        .TextoAM = "AM",
        .TextoPM = "PM",
    };
}

} // namespace plataforma
