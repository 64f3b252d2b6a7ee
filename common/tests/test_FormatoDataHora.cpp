/*
 * Checks mask-driven date and time formatting under the Brazilian locale, weekdays and serial
 * numbers, reading short dates in the locale's order, and number formatting. Most mask tests are
 * tables run through ConferirTabela, which labels each failing row with its mask. cSexta and
 * cTerca are chosen so that each field has a distinct value, and cTerca has single-digit fields to
 * show padding. The locale tests alter a copy of LocalidadeBrasil to show which fields the
 * formatter takes from it.
 */
#include "common/EErro.h"
#include "common/nFormatoDataHora.h"

#include <gtest/gtest.h>

#include <climits>

using plataforma::LocalidadeBrasil;

namespace {

// Friday 13 December 2024, 15:30.
const TDataHora cSexta{2024, 12, 13, 15, 30, 0, 0};
// Tuesday 8 March 2005, 09:04:05.007.
const TDataHora cTerca{2005, 3, 8, 9, 4, 5, 7};

struct TCaso {
    const char* mascara;
    TDataHora dataHora;
    const char* esperado;
};

// Every row is formatted with LocalidadeBrasil; the mask is streamed into any failure message.
void ConferirTabela(const std::vector<TCaso>& casos) {
    for (const TCaso& c : casos)
        EXPECT_EQ(FormatarDataHora(c.mascara, c.dataHora, LocalidadeBrasil()), c.esperado) << c.mascara;
}

} // namespace

// The last row shows that unquoted words are read as masks: only the c of "Backup" expands, to the
// full date and time.
TEST(FormatarDataHora, MascarasDeNomesDeArquivo) {
    ConferirTabela({
        {"YYMMDDHHNN", cSexta, "2412131530"},
        {"YYYY-MM-DD_HHNN", cSexta, "2024-12-13_1530"},
        {"'Backup'YYMMDD", cSexta, "Backup241213"},
        // Unquoted, the c of the word is the date and the time.
        {"Backup", cSexta, "Ba13/12/2024 15:30:00kup"},
    });
}

// Year runs of 1 or 2 letters give two digits and runs of 3 or more give four, zero-padded as
// "0987". A lone z is unpadded ("123"). "c" omits the time only at exact midnight: 1 ms past it
// still shows 00:00:00.
TEST(FormatarDataHora, CadaElementoDaMascara) {
    ConferirTabela({
        {"y", cTerca, "05"},
        {"yy", cTerca, "05"},
        {"yyy", cTerca, "2005"},
        {"yyyy", cTerca, "2005"},
        {"yyyy", {987, 1, 1}, "0987"},
        {"m", cTerca, "3"},
        {"mm", cTerca, "03"},
        {"mmm", cTerca, "mar"},
        {"mmmm", cTerca, "março"},
        {"d", cTerca, "8"},
        {"dd", cTerca, "08"},
        {"ddd", cTerca, "ter"},
        {"dddd", cTerca, "terça-feira"},
        {"ddddd", cTerca, "08/03/2005"},
        {"dddddd", cTerca, "terça-feira, 8 de março de 2005"},
        {"h", cTerca, "9"},
        {"hh", cTerca, "09"},
        {"n", cTerca, "4"},
        {"nn", cTerca, "04"},
        {"s", cTerca, "5"},
        {"ss", cTerca, "05"},
        {"z", cTerca, "7"},
        {"zz", cTerca, "07"},
        {"zzz", cTerca, "007"},
        {"z", {2005, 3, 8, 9, 4, 5, 123}, "123"},
        {"t", cTerca, "09:04"},
        {"tt", cTerca, "09:04:05"},
        {"c", cTerca, "08/03/2005 09:04:05"},
        {"c", {2005, 3, 8}, "08/03/2005"},
        {"c", {2005, 3, 8, 0, 0, 0, 1}, "08/03/2005 00:00:00"},
        {"aaa", cSexta, "sex"},
        {"aaaa", cSexta, "sexta-feira"},
        {"dd/mm hh:nn", cTerca, "08/03 09:04"},
        {"é#_-.", cTerca, "é#_-."},
        // Letters without regard to case, also in mixed runs; longer runs are the longest form.
        {"YyYy", cTerca, "2005"},
        {"Dd", cTerca, "08"},
        {"yyyyy", cTerca, "2005"},
        {"hhh", cTerca, "09"},
        {"zzzz", cTerca, "007"},
    });
}

// m or mm is the minute only when the nearest element before it is an hour, so in "hh dd mm" and
// in the last field of "hh:mm:ss mm" it is the month.
TEST(FormatarDataHora, MinutoDepoisDaHora) {
    ConferirTabela({
        {"hh:mm", cSexta, "15:30"},
        {"hhmm", cSexta, "1530"},
        {"h'h'mm", cSexta, "15h30"},
        {"mm hh mm", cSexta, "12 15 30"},
        {"hh dd mm", cSexta, "15 13 12"},
        {"hh:mm:ss mm", cTerca, "09:04:05 03"},
    });
}

// The hour becomes 12-hour only when a marker follows it. am/pm and a/p copy the case written in
// the mask, while ampm uses the locale's texts. 0h and 12h both show as 12. In "hh aaa a/p", aaa
// is the day name and a/p is the marker.
TEST(FormatarDataHora, DozeHorasComMarcador) {
    ConferirTabela({
        {"h:nn am/pm", cSexta, "3:30 pm"},
        {"hh:nn AM/PM", cTerca, "09:04 AM"},
        {"hh Am/Pm", cSexta, "03 Pm"},
        {"h a/p", cSexta, "3 p"},
        {"h A/P", cTerca, "9 A"},
        {"h a/P", cSexta, "3 P"},
        {"h ampm", cSexta, "3 PM"},
        {"h AMPM", cTerca, "9 AM"},
        {"h am/pm", {2024, 12, 13, 0, 5}, "12 am"},
        {"h am/pm", {2024, 12, 13, 12, 5}, "12 pm"},
        // Only a marker that follows counts; quoted or day-name a's are none.
        {"am/pm hh", cSexta, "pm 15"},
        {"hh 'am/pm'", cSexta, "15 am/pm"},
        {"hh aaa", cSexta, "15 sex"},
        {"hh aaa a/p", cSexta, "03 sex p"},
    });
}

// Quoted text is copied as written; two quoted pieces side by side ('a''b') join with no quote
// char between them, and an empty pair adds nothing.
TEST(FormatarDataHora, TextoEntreAspas) {
    ConferirTabela({
        {"'yy'yy", cSexta, "yy24"},
        {"\"dd\"dd", cSexta, "dd13"},
        {"\"it's\" d", cSexta, "it's 13"},
        {"'say \"c\"'", cSexta, "say \"c\""},
        {"'a''b'", cSexta, "ab"},
        {"''yy", cSexta, "24"},
    });
}

// '/' and ':' in the mask are replaced by the locale's separators, t expands through
// FormatoHoraCurta, and ampm uses TextoPM.
TEST(FormatarDataHora, SeparadoresEFormatosDaLocalidade) {
    plataforma::TLocalidade l = LocalidadeBrasil();
    l.SeparadorData = '-';
    l.SeparadorHora = 'h';
    l.FormatoHoraCurta = "h:nn ampm";
    l.TextoPM = "da tarde";
    EXPECT_EQ(FormatarDataHora("dd/mm/yy hh:nn", cSexta, l), "13-12-24 15h30");
    EXPECT_EQ(FormatarDataHora("t", cSexta, l), "3h30 da tarde");
    EXPECT_EQ(FormatarDataHora("ddddd", cSexta, l), "13-12-2024");
}

// A locale format that names itself does not expand again inside itself: the nested element gives
// nothing and only the rest of that format remains.
TEST(FormatarDataHora, FormatoDaLocalidadeNaoSeRepeteSemFim) {
    plataforma::TLocalidade l = LocalidadeBrasil();
    l.FormatoDataCurta = "ddddd dd";
    l.FormatoHoraLonga = "tt c";
    EXPECT_EQ(FormatarDataHora("ddddd", cSexta, l), " 13");
    EXPECT_EQ(FormatarDataHora("tt", cSexta, l), "  ");
}

// Throws on an unclosed quote, an empty mask, an impossible date (month 13, 29 February 2023) and
// a result longer than cTamanhoMaximoDataHora; a result of exactly that length is accepted.
TEST(FormatarDataHora, MascaraInvalida) {
    const auto l = LocalidadeBrasil();
    EXPECT_THROW(FormatarDataHora("'Backup", cSexta, l), EErro);
    EXPECT_THROW(FormatarDataHora("yy\"mm", cSexta, l), EErro);
    EXPECT_THROW(FormatarDataHora("", cSexta, l), EErro);
    std::string longa;
    for (int i = 0; i < 30; ++i)
        longa += "dddd ";
    EXPECT_THROW(FormatarDataHora(longa, cSexta, l), EErro);
    EXPECT_EQ(FormatarDataHora(std::string(cTamanhoMaximoDataHora, '_'), cSexta, l).size(), cTamanhoMaximoDataHora);
    EXPECT_THROW(FormatarDataHora(std::string(cTamanhoMaximoDataHora + 1, '_'), cSexta, l), EErro);
    EXPECT_THROW(FormatarDataHora("yy", {2024, 13, 1}, l), EErro);
    EXPECT_THROW(FormatarDataHora("yy", {2023, 2, 29}, l), EErro);
}

// Weekdays count Sunday as 0, so Friday is 5 and Monday 1 January of year 1 is 1. Serials are days
// since 1899-12-30 with the time as a fraction, and they run on before it: 18:00 on the day before
// gives -0.25.
TEST(DataHora, DiaDaSemanaESerial) {
    EXPECT_EQ(DiaDaSemana(cSexta), 5);
    EXPECT_EQ(DiaDaSemana({2000, 2, 29}), 2);
    EXPECT_EQ(DiaDaSemana({1899, 12, 30}), 6);
    EXPECT_EQ(DiaDaSemana({1, 1, 1}), 1);
    EXPECT_DOUBLE_EQ(DataHoraParaSerial({2009, 2, 1}), 39845);
    EXPECT_DOUBLE_EQ(DataHoraParaSerial({2024, 12, 13, 12}), 45639.5);
    EXPECT_DOUBLE_EQ(DataHoraParaSerial({1899, 12, 30, 1, 1}), 61.0 / 1440);
    EXPECT_DOUBLE_EQ(DataHoraParaSerial({1899, 12, 29, 18}), -0.25);
    EXPECT_TRUE(DataHoraValida(DataHoraLocalAtual()));
}

// Spaces around the date are allowed, and two-digit years map to full ones (75 to 1975, 24 to
// 2024). An impossible day, a wrong separator, a missing or extra part, letters and a '+' sign all
// fail. The field order follows FormatoDataCurta, so "yyyy/mm/dd" with '-' reads "2009-02-01".
TEST(LerDataCurta, NaOrdemDaLocalidade) {
    const auto brasil = LocalidadeBrasil();
    TDataHora data;
    EXPECT_TRUE(LerDataCurta("01/02/2009", brasil, data));
    EXPECT_EQ(data, (TDataHora{2009, 2, 1}));
    EXPECT_TRUE(LerDataCurta(" 13/12/24 ", brasil, data));
    EXPECT_EQ(data, (TDataHora{2024, 12, 13}));
    EXPECT_TRUE(LerDataCurta("1/2/75", brasil, data));
    EXPECT_EQ(data, (TDataHora{1975, 2, 1}));
    for (const char* invalida : {"31/02/2009", "01-02-2009", "01/02", "01/02/2009/1", "aa/02/2009", "", "1/+2/2009"})
        EXPECT_FALSE(LerDataCurta(invalida, brasil, data)) << invalida;

    plataforma::TLocalidade iso = brasil;
    iso.FormatoDataCurta = "yyyy/mm/dd";
    iso.SeparadorData = "-";
    EXPECT_TRUE(LerDataCurta("2009-02-01", iso, data));
    EXPECT_EQ(data, (TDataHora{2009, 2, 1}));
}

TEST(FormatarNumeros, DecimalMilharesEGeral) {
    const auto l = LocalidadeBrasil();
    EXPECT_EQ(FormatarDecimal(1536, 2, l), "1536,00");
    EXPECT_EQ(FormatarDecimal(0.125, 3, l), "0,125");
    EXPECT_EQ(FormatarDecimal(-2.5, 1, l), "-2,5");
    EXPECT_EQ(FormatarDecimal(-0.001, 2, l), "0,00");
    EXPECT_EQ(FormatarDecimal(7.6, 0, l), "8");

    EXPECT_EQ(FormatarMilhares(26214400, l), "26.214.400");
    EXPECT_EQ(FormatarMilhares(0, l), "0");
    EXPECT_EQ(FormatarMilhares(999, l), "999");
    EXPECT_EQ(FormatarMilhares(1000, l), "1.000");
    EXPECT_EQ(FormatarMilhares(-1234567, l), "-1.234.567");
    EXPECT_EQ(FormatarMilhares(INT64_MIN, l), "-9.223.372.036.854.775.808");
    EXPECT_EQ(FormatarMilhares(1234567, plataforma::LocalidadeC()), "1234567");

    EXPECT_EQ(FormatarNumeroGeral(39845, l), "39845");
    EXPECT_EQ(FormatarNumeroGeral(1.0 / 24, l), "0,0416666666666667");
    EXPECT_EQ(FormatarNumeroGeral(0.125, l), "0,125");
    EXPECT_EQ(FormatarNumeroGeral(-1.5, l), "-1,5");
    EXPECT_EQ(FormatarNumeroGeral(0, l), "0");
    EXPECT_EQ(FormatarNumeroGeral(0.0001, l), "0,0001");
    EXPECT_EQ(FormatarNumeroGeral(0.00001, l), "1E-5");
    EXPECT_EQ(FormatarNumeroGeral(100000000000000, l), "100000000000000");
    EXPECT_EQ(FormatarNumeroGeral(1e15, l), "1E15");
    EXPECT_EQ(FormatarNumeroGeral(123456789012345678.0, l), "1,23456789012346E17");
}
