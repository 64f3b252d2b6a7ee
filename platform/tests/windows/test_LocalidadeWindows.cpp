// The locale record from Windows' regional settings. The expected names and pictures come from the same
// system calls, never from a table: another Windows version may abbreviate otherwise.

#include "platform/Localidade.h"
#include "platform/windows/Largo.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <string>

using namespace plataforma;

namespace {

std::string Item(const wchar_t* local, LCTYPE item) {
    wchar_t texto[256] = {};
    return GetLocaleInfoEx(local, item, texto, 256) > 0 ? windows::Estreito(texto) : std::string("?");
}

// Names, separators and the short date of the record against the system's own answers.
void ConfereComSistema(const TLocalidade& l, const wchar_t* local) {
    for (LCTYPE i = 0; i < 12; ++i) {
        EXPECT_EQ(l.NomesMesesLongos[i], Item(local, LOCALE_SMONTHNAME1 + i)) << i;
        EXPECT_EQ(l.NomesMesesCurtos[i], Item(local, LOCALE_SABBREVMONTHNAME1 + i)) << i;
    }
    // Ours start on Sunday, which Windows numbers 7.
    EXPECT_EQ(l.NomesDiasLongos[0], Item(local, LOCALE_SDAYNAME7));
    EXPECT_EQ(l.NomesDiasCurtos[0], Item(local, LOCALE_SABBREVDAYNAME7));
    EXPECT_EQ(l.NomesDiasLongos[1], Item(local, LOCALE_SDAYNAME1));
    EXPECT_EQ(l.NomesDiasLongos[6], Item(local, LOCALE_SDAYNAME6));
    EXPECT_EQ(l.SeparadorDecimal, Item(local, LOCALE_SDECIMAL));
    EXPECT_EQ(l.SeparadorMilhar, Item(local, LOCALE_STHOUSAND));
    EXPECT_EQ(l.FormatoDataCurta, MascaraDeFiguraWindows(Item(local, LOCALE_SSHORTDATE), l.SeparadorData, ":"));
}

} // namespace

TEST(LocalidadeWindows, LocaleNomeado) {
    const TLocalidade brasil = CarregarLocalidade({"pt-BR", "pt-BR"});
    ConfereComSistema(brasil, L"pt-BR");
    EXPECT_EQ(brasil.SeparadorDecimal, ",");
    EXPECT_EQ(brasil.FormatoDataCurta, "dd/mm/yyyy");
    EXPECT_EQ(brasil.FormatoHoraLonga, "hh:nn:ss");
    // Linux's form of the name is the same locale.
    EXPECT_EQ(CarregarLocalidade({"pt_BR.UTF-8", "pt_BR.UTF-8"}), brasil);
    ConfereComSistema(CarregarLocalidade({"en-US", "en-US"}), L"en-US");

    // Dates and numbers each from their own locale.
    const TLocalidade misto = CarregarLocalidade({"pt-BR", "en-US"});
    EXPECT_EQ(misto.NomesMesesLongos, brasil.NomesMesesLongos);
    EXPECT_EQ(misto.SeparadorDecimal, Item(L"en-US", LOCALE_SDECIMAL));

    // The C locale, and a name no system knows, give the fixed record.
    EXPECT_EQ(CarregarLocalidade({"C", "POSIX"}), LocalidadeC());
    EXPECT_EQ(CarregarLocalidade({"xx-NENHUM", "yy_NENHUM.UTF-8"}), LocalidadeC());
}

// The user's locale, which Wine takes from the environment at start: platform/tests/CMakeLists.txt runs this
// case once with LC_ALL=pt_BR.UTF-8 and once with en_US.UTF-8, and TESTE_LOCALIDADE naming the locale.
TEST(LocalidadeWindows, DISABLED_DoUsuario) {
    const char* esperado = std::getenv("TESTE_LOCALIDADE");
    ASSERT_NE(esperado, nullptr);
    wchar_t nome[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(nome, LOCALE_NAME_MAX_LENGTH), 0);
    ASSERT_EQ(windows::Estreito(nome), esperado); // else the environment did not reach the settings
    const TLocalidade usuario = LocalidadeDoUsuario();
    ConfereComSistema(usuario, LOCALE_NAME_USER_DEFAULT);
    EXPECT_EQ(usuario, CarregarLocalidade({esperado, esperado}));
    if (std::string(esperado) == "pt-BR") {
        EXPECT_EQ(usuario.SeparadorDecimal, ",");
        EXPECT_EQ(usuario.FormatoDataCurta, "dd/mm/yyyy");
    } else {
        EXPECT_EQ(usuario.SeparadorDecimal, ".");
    }
}
