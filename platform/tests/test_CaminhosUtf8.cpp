#include "platform/CaminhosUtf8.h"

#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

using plataforma::CaminhoDeUtf8;
using plataforma::Utf8DeCaminho;

// A file made through std::filesystem under our name is found under the same bytes by the system's own calls
// and by a listing. The Latin-1 name is no UTF-8: Linux keeps such names byte for byte, and so must we (Windows
// names are UTF-16, which no such name can become).
TEST(CaminhosUtf8, NomesVoltamComOsMesmosBytes) {
    TPastaTemporaria pasta;
    std::vector<std::string> nomes = {"Ação Çedilha ñ 日本 €.txt"};
#ifndef _WIN32
    nomes.push_back("caf\xE9.txt");
#endif
    for (const std::string& nome : nomes) {
        std::ofstream(CaminhoDeUtf8(pasta / nome)) << nome;
        EXPECT_EQ(LerArquivoTeste(pasta / nome), nome);
        EXPECT_EQ(Utf8DeCaminho(CaminhoDeUtf8(pasta / nome)), pasta / nome);
    }
    std::vector<std::string> achados;
    for (const auto& entrada : std::filesystem::directory_iterator(CaminhoDeUtf8(pasta.Caminho())))
        achados.push_back(Utf8DeCaminho(entrada.path().filename()));
    std::sort(achados.begin(), achados.end());
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(achados, nomes);
}

TEST(CaminhosUtf8, CaminhoAbsoluto) {
    struct Caso {
        std::string caminho;
        bool posix, windows;
    };
    for (const Caso& c : std::vector<Caso>{
             {"/", true, false},
             {"/dados/ação.fdb", true, false}, // rooted, but on a drive that the working folder names
             {"dados/a", false, false},
             {"./a", false, false},
             {"~/a", false, false},
             {"", false, false},
             {"C:\\dados\\a", false, true},
             {"C:dados", false, false},
             {"\\\\servidor\\pasta\\a", false, true},
             {"\\\\?\\C:\\dados", false, true},
             {"\\\\\\a", false, false},
             {"1:\\a", false, false},
         }) {
#ifdef _WIN32
        const bool esperado = c.windows;
#else
        const bool esperado = c.posix;
#endif
        EXPECT_EQ(plataforma::CaminhoAbsoluto(c.caminho), esperado) << c.caminho;
    }
}
