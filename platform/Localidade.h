#pragma once

// The names, separators and formats that dates, times and numbers are written with. Formatting routines take
// this record explicitly, so that what they write never depends on the machine they run on; the program fills
// it once from the user's locale.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

struct TLocalidade {
    std::array<std::string, 12> NomesMesesCurtos;
    std::array<std::string, 12> NomesMesesLongos;
    // Sunday first.
    std::array<std::string, 7> NomesDiasCurtos;
    std::array<std::string, 7> NomesDiasLongos;
    std::string SeparadorData;
    std::string SeparadorHora;
    std::string SeparadorDecimal;
    // May be empty (the C locale groups no digits).
    std::string SeparadorMilhar;
    // In the date-time mask language ("dd/mm/yyyy", "hh:nn:ss"); "/" and ":" stand for the separators above.
    std::string FormatoDataCurta;
    std::string FormatoDataLonga;
    std::string FormatoHoraCurta;
    std::string FormatoHoraLonga;
    std::string TextoAM;
    std::string TextoPM;

    bool operator==(const TLocalidade&) const = default;
};

// Brazilian Portuguese, fixed: what tests and the product's own defaults are written against.
TLocalidade LocalidadeBrasil();
// The values of the POSIX "C" locale, also the fallback when the user's locale cannot be loaded.
TLocalidade LocalidadeC();

struct TNomesLocalidade {
    std::string Datas;   // the locale of month and day names, date and time formats
    std::string Numeros; // the locale of the decimal and thousands separators

    bool operator==(const TNomesLocalidade&) const = default;
};

// The record of the named locales as the system describes them ("pt_BR.UTF-8" on Linux, "pt-BR" on Windows;
// "C" and "POSIX" everywhere); a part whose locale cannot be loaded keeps the values of the C locale.
TLocalidade CarregarLocalidade(const TNomesLocalidade& _ANomes);

// The record of the user's locale (on Windows the user's regional settings).
TLocalidade LocalidadeDoUsuario();

#ifndef _WIN32
// On Linux the environment and the system's files name the user's locale.

// The value of an environment variable, "" when it is not set.
using TLeitorVariavel = std::function<std::string(const std::string& _ANome)>;

// The locales the user chose, category by category: LC_ALL, else LC_TIME (LC_NUMERIC for numbers), else LANG.
// A scheduler may start us with a bare environment, so a category that the environment leaves open is looked
// up the same way in the first of _AArquivosPadrao that exists (files of NAME=value lines); "C" when nothing
// names one. An empty variable counts as unset.
TNomesLocalidade EscolherLocalidades(const TLeitorVariavel& _AAmbiente,
                                     const std::vector<std::string>& _AArquivosPadrao);

// The system's files that name the default locale ("/etc/default/locale", "/etc/locale.conf").
std::vector<std::string> ArquivosLocalidadePadrao();
// The record of the locale that this environment and these default files name.
TLocalidade LocalidadeDoUsuario(const TLeitorVariavel& _AAmbiente, const std::vector<std::string>& _AArquivosPadrao);
#endif

// What part of a system's date or time format a mask is made of.
enum class TParteFormato {
    Tudo,           // every conversion the mask language can express
    DataLonga,      // the date conversions only, with the full month and day names
    HoraSemSegundos // the time conversions without the seconds
};

// Translates a strftime format (%d %m %Y %y %H %M %S %b %B %a %A %p and their relatives) into the mask language.
// Literal text that equals a separator becomes "/" or ":"; other literal text holding letters, quotes, "/" or
// ":" is quoted. Conversions the mask language cannot express (the time zone) are left out, together with
// the literal text that only joined them to the rest.
std::string MascaraDeStrftime(std::string_view _AFormato, std::string_view _ASeparadorData,
                              std::string_view _ASeparadorHora, TParteFormato _AParte = TParteFormato::Tudo);
// The literal text between the first two conversions of a strftime format, or _APadrao when they touch.
std::string SeparadorDeStrftime(std::string_view _AFormato, std::string_view _APadrao);

// Translates a Windows date or time picture (d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH, m mm, s ss,
// t tt, '...' quoted text) into the mask language, as MascaraDeStrftime does for strftime: the same parts, the
// same treatment of separators and literal text; the era (g) is left out.
std::string MascaraDeFiguraWindows(std::string_view _AFigura, std::string_view _ASeparadorData,
                                   std::string_view _ASeparadorHora, TParteFormato _AParte = TParteFormato::Tudo);
// The literal text between the first two pictures, or _APadrao when they touch.
std::string SeparadorDeFiguraWindows(std::string_view _AFigura, std::string_view _APadrao);

} // namespace plataforma
