#include "platform/windows/Largo.h"

#include <gtest/gtest.h>

#include <string>

using plataforma::windows::CaminhoLargo;
using plataforma::windows::Estreito;
using plataforma::windows::Largo;

TEST(Largo, IdaEVoltaSemPerda) {
    const std::string texto = "Relatórios ação/balanço € 日本 \xF0\x9F\x98\x80";
    EXPECT_EQ(Estreito(Largo(texto)), texto);
    EXPECT_EQ(Largo("ç"), std::wstring(L"\u00E7"));
    EXPECT_EQ(Largo(""), std::wstring());
}

TEST(Largo, CaminhoLongoGanhaOPrefixo) {
    // 300 characters, past the classic 260-character limit of Windows paths.
    const std::string pasta(300, 'a');
    struct TCaso {
        std::string Entrada;
        std::wstring Esperado;
    } casos[] = {
        {"C:/dados/x.txt", L"C:\\dados\\x.txt"},
        {"C:\\" + pasta, L"\\\\?\\C:\\" + std::wstring(300, L'a')},
        {"\\\\servidor\\" + pasta, L"\\\\?\\UNC\\servidor\\" + std::wstring(300, L'a')},
        {pasta, std::wstring(300, L'a')}, // relative: left as it is
    };
    for (const TCaso& caso : casos)
        EXPECT_EQ(CaminhoLargo(caso.Entrada), caso.Esperado) << caso.Entrada.substr(0, 20);
}
