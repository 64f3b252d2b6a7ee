// The locale record from the user's regional settings (GetLocaleInfoEx).

#include "platform/Localidade.h"

#include "platform/windows/Largo.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>

namespace plataforma {

namespace {

// A locale: a name of the system, or none for the user's own settings (with the changes the user made to them).
using TNomeLocal = std::optional<std::wstring>;

const wchar_t* Ponteiro(const TNomeLocal& _ALocal) {
    return _ALocal ? _ALocal->c_str() : LOCALE_NAME_USER_DEFAULT;
}

// The item in UTF-8, or nothing when the system has no such item for the locale.
std::optional<std::string> Ler(const TNomeLocal& _ALocal, LCTYPE _AItem) {
    const int tamanho = GetLocaleInfoEx(Ponteiro(_ALocal), _AItem, nullptr, 0);
    if (tamanho <= 0)
        return std::nullopt;
    std::wstring texto(static_cast<size_t>(tamanho), L'\0');
    const int lido = GetLocaleInfoEx(Ponteiro(_ALocal), _AItem, texto.data(), tamanho);
    if (lido <= 0)
        return std::nullopt;
    texto.resize(static_cast<size_t>(lido) - 1); // without the closing null
    return windows::Estreito(texto);
}

void Copiar(const TNomeLocal& _ALocal, LCTYPE _AItem, std::string& _ADestino) {
    if (auto valor = Ler(_ALocal, _AItem); valor && !valor->empty())
        _ADestino = *valor;
}

void PreencherDatas(TLocalidade& l, const TNomeLocal& local) {
    // The items of each kind are numbered in sequence; Windows counts the days from Monday, we from Sunday.
    for (LCTYPE i = 0; i < 12; ++i) {
        Copiar(local, LOCALE_SMONTHNAME1 + i, l.NomesMesesLongos[i]);
        Copiar(local, LOCALE_SABBREVMONTHNAME1 + i, l.NomesMesesCurtos[i]);
    }
    for (LCTYPE i = 0; i < 7; ++i) {
        Copiar(local, LOCALE_SDAYNAME1 + (i + 6) % 7, l.NomesDiasLongos[i]);
        Copiar(local, LOCALE_SABBREVDAYNAME1 + (i + 6) % 7, l.NomesDiasCurtos[i]);
    }
    const std::string curta = Ler(local, LOCALE_SSHORTDATE).value_or("");
    const std::string longa = Ler(local, LOCALE_SLONGDATE).value_or("");
    const std::string hora = Ler(local, LOCALE_STIMEFORMAT).value_or("");
    const std::string horaCurta = Ler(local, LOCALE_SSHORTTIME).value_or("");
    // The separator items are kept for old programs; the pictures are what the system writes with.
    std::string separadorData = "/", separadorHora = ":";
    Copiar(local, LOCALE_SDATE, separadorData);
    Copiar(local, LOCALE_STIME, separadorHora);
    l.SeparadorData = SeparadorDeFiguraWindows(curta, separadorData);
    l.SeparadorHora = SeparadorDeFiguraWindows(hora, separadorHora);
    const auto mascara = [&l](const std::string& figura, TParteFormato parte) {
        return MascaraDeFiguraWindows(figura, l.SeparadorData, l.SeparadorHora, parte);
    };
    if (!curta.empty())
        l.FormatoDataCurta = mascara(curta, TParteFormato::Tudo);
    if (!longa.empty() || !curta.empty())
        l.FormatoDataLonga = mascara(longa.empty() ? curta : longa, TParteFormato::DataLonga);
    if (!hora.empty())
        l.FormatoHoraLonga = mascara(hora, TParteFormato::Tudo);
    if (!horaCurta.empty() || !hora.empty())
        l.FormatoHoraCurta = mascara(horaCurta.empty() ? hora : horaCurta, TParteFormato::HoraSemSegundos);
    // A locale without a 12-hour clock may well have no markers at all.
    if (auto am = Ler(local, LOCALE_S1159))
        l.TextoAM = *am;
    if (auto pm = Ler(local, LOCALE_S2359))
        l.TextoPM = *pm;
}

void PreencherNumeros(TLocalidade& l, const TNomeLocal& local) {
    Copiar(local, LOCALE_SDECIMAL, l.SeparadorDecimal);
    if (auto milhar = Ler(local, LOCALE_STHOUSAND))
        l.SeparadorMilhar = *milhar;
}

// A name of the system for a locale name; also takes Linux's form ("pt_BR.UTF-8"). Nothing for the C locale
// and for names the system does not know.
std::optional<TNomeLocal> NomeDoSistema(std::string nome) {
    nome = nome.substr(0, nome.find_first_of(".@"));
    if (nome.empty() || nome == "C" || nome == "POSIX")
        return std::nullopt;
    for (char& c : nome)
        if (c == '_')
            c = '-';
    std::wstring largo = windows::Largo(nome);
    if (!IsValidLocaleName(largo.c_str()))
        return std::nullopt;
    return TNomeLocal(std::move(largo));
}

} // namespace

TLocalidade CarregarLocalidade(const TNomesLocalidade& _ANomes) {
    TLocalidade l = LocalidadeC();
    if (const auto datas = NomeDoSistema(_ANomes.Datas))
        PreencherDatas(l, *datas);
    if (const auto numeros = NomeDoSistema(_ANomes.Numeros))
        PreencherNumeros(l, *numeros);
    return l;
}

TLocalidade LocalidadeDoUsuario() {
    TLocalidade l = LocalidadeC();
    PreencherDatas(l, std::nullopt);
    PreencherNumeros(l, std::nullopt);
    return l;
}

} // namespace plataforma
