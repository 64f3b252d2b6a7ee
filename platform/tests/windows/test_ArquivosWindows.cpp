// Files, folders and errors of the Windows layer, on Windows' own calls (run under Wine here).

#include "platform/Arquivo.h"
#include "platform/ArquivosTexto.h"
#include "platform/ErroSistema.h"
#include "platform/HoraLocal.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Pasta.h"
#include "platform/windows/Largo.h"
#include "testsupport/PastaTemporaria.h"

#include "ProcessoTesteWindows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using namespace plataforma;
using plataforma::windows::CaminhoLargo;
using plataforma::windows::Largo;

namespace {

// Only access and creation are set; every other option keeps the TOpcoesArquivo default.
TOpcoesArquivo Opcoes(TAcesso acesso, TCriacao criacao) {
    TOpcoesArquivo opcoes;
    opcoes.Acesso = acesso;
    opcoes.Criacao = criacao;
    return opcoes;
}

// The name as the folder's listing has it, read with the system's own call.
std::wstring NomeNoDisco(const std::string& caminho) {
    // FindFirstFileExW returns the on-disk spelling of the last path component, which shows
    // whether the wide conversion kept the name. The search handle is closed at once.
    WIN32_FIND_DATAW dados{};
    HANDLE busca =
        ::FindFirstFileExW(CaminhoLargo(caminho).c_str(), FindExInfoBasic, &dados, FindExSearchNameMatch, nullptr, 0);
    if (busca == INVALID_HANDLE_VALUE)
        return L"(não achado)";
    ::FindClose(busca);
    return dados.cFileName;
}

// Drains the reader into a map of name to type, so entry order does not matter.
std::map<std::string, TTipoEntrada> Entradas(TLeitorPasta& leitor) {
    std::map<std::string, TTipoEntrada> entradas;
    TEntradaPasta entrada;
    while (leitor.Proxima(entrada))
        entradas[entrada.Nome] = entrada.Tipo;
    return entradas;
}

} // namespace

// Each row states whether EhErro maps the code to that kind. The negative rows cover a code that
// belongs to another kind and zero, which belongs to none.
TEST(ErroSistemaWindows, CodigosDoWindowsCaemNoTipoCertoETemTexto) {
    struct TCaso {
        int Codigo;
        TTipoErro Tipo;
        bool Esperado;
    };
    const TCaso casos[] = {
        {ERROR_FILE_NOT_FOUND, TTipoErro::Inexistente, true},
        {ERROR_PATH_NOT_FOUND, TTipoErro::Inexistente, true},
        {static_cast<int>(0x80070002), TTipoErro::Inexistente, true}, // as COM hands it back
        {ERROR_ACCESS_DENIED, TTipoErro::Inexistente, false},
        {ERROR_ALREADY_EXISTS, TTipoErro::JaExiste, true},
        {ERROR_FILE_EXISTS, TTipoErro::JaExiste, true},
        {ERROR_ACCESS_DENIED, TTipoErro::AcessoNegado, true},
        {ERROR_SHARING_VIOLATION, TTipoErro::AcessoNegado, false},
        {ERROR_DIRECTORY, TTipoErro::EhPasta, true},
        {ERROR_INVALID_PARAMETER, TTipoErro::Invalido, true},
        {ERROR_INVALID_NAME, TTipoErro::Invalido, true},
        {ERROR_DISK_FULL, TTipoErro::SemEspaco, true},
        {ERROR_HANDLE_DISK_FULL, TTipoErro::SemEspaco, true},
        {ERROR_SHARING_VIOLATION, TTipoErro::Ocupado, true},
        {ERROR_LOCK_VIOLATION, TTipoErro::Ocupado, true},
        {ERROR_FILE_NOT_FOUND, TTipoErro::Ocupado, false},
        {ERROR_NOT_SAME_DEVICE, TTipoErro::OutroVolume, true},
        {0, TTipoErro::Inexistente, false},
    };
    for (const TCaso& caso : casos)
        EXPECT_EQ(EhErro(caso.Codigo, caso.Tipo), caso.Esperado) << caso.Codigo << " " << static_cast<int>(caso.Tipo);
    // CodigoErro gives a code for each kind, and EhErro must map that code back to the same kind.
    for (TTipoErro tipo : {TTipoErro::Inexistente, TTipoErro::JaExiste, TTipoErro::AcessoNegado, TTipoErro::EhPasta,
                           TTipoErro::Invalido, TTipoErro::SemEspaco, TTipoErro::Ocupado, TTipoErro::OutroVolume})
        EXPECT_TRUE(EhErro(CodigoErro(tipo), tipo)) << static_cast<int>(tipo);
    EXPECT_TRUE(EhAcessoNegado(ERROR_ACCESS_DENIED));

    // The system's text without its line break; a code without text by its number.
    const std::string texto = TextoErro(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(texto.empty());
    EXPECT_EQ(texto.find_first_of("\r\n"), std::string::npos) << texto;
    EXPECT_NE(texto, TextoErro(ERROR_ACCESS_DENIED));
    // A code with no system text is formatted as "erro " followed by its hex value.
    EXPECT_EQ(TextoErro(static_cast<int>(0x80041318)), "erro 0x80041318");
    // The thread's last error makes a round trip through DefinirUltimoErro and UltimoErro.
    DefinirUltimoErro(ERROR_LOCK_VIOLATION);
    EXPECT_EQ(UltimoErro(), ERROR_LOCK_VIOLATION);

    // Signals 1, 2 and 15 get a name and a description; 40 gets only its number.
    EXPECT_EQ(TextoSinal(1), "SIGHUP, Hangup");
    EXPECT_EQ(TextoSinal(2), "SIGINT, Interrupt");
    EXPECT_EQ(TextoSinal(15), "SIGTERM, Terminated");
    EXPECT_EQ(TextoSinal(40), "40");
}

TEST(ArquivoWindows, ModosDeAberturaEOQueOSistemaDizDoArquivo) {
    TPastaTemporaria pasta;
    // The file starts as the six bytes "antigo", so both overwriting and truncation are visible.
    GravarArquivoTeste(pasta / "existe", "antigo");
    TArquivo arquivo;
    // With default options, a missing file and a file in a missing folder both report Inexistente.
    EXPECT_TRUE(EhErro(arquivo.Abrir(pasta / "falta", {}), TTipoErro::Inexistente));
    EXPECT_TRUE(EhErro(arquivo.Abrir(pasta / "falta/x", {}), TTipoErro::Inexistente));
    // A folder missing on the way gives the very code callers compare with, as ENOENT does on Linux (a job
    // in a mistyped folder must not be taken for a new one).
    const int inexistente = CodigoErro(TTipoErro::Inexistente);
    EXPECT_EQ(arquivo.Abrir(pasta / "falta/x", {}), inexistente);
    TInfoArquivo consulta;
    EXPECT_EQ(InfoCaminho(pasta / "falta/x.rsg", true, consulta), inexistente);
    std::string lidos;
    EXPECT_EQ(LerArquivoInteiro(pasta / "falta/x", lidos), inexistente);
    EXPECT_FALSE(arquivo.Aberto());
    // Nova refuses a file that already exists.
    EXPECT_TRUE(EhErro(arquivo.Abrir(pasta / "existe", Opcoes(TAcesso::Escrita, TCriacao::Nova)), TTipoErro::JaExiste));
    // Opening a folder as a file reports EhPasta.
    EXPECT_TRUE(EhErro(arquivo.Abrir(pasta.Caminho(), {}), TTipoErro::EhPasta));

    // AbrirOuCriar keeps the content and writes from the start, so "N" over the "a" of "antigo"
    // gives "Nntigo".
    ASSERT_EQ(arquivo.Abrir(pasta / "existe", Opcoes(TAcesso::Escrita, TCriacao::AbrirOuCriar)), 0);
    ASSERT_EQ(arquivo.Gravar("N", 1), 0);
    ASSERT_EQ(arquivo.Fechar(), 0);
    EXPECT_EQ(LerArquivoTeste(pasta / "existe"), "Nntigo");
    // Recriar empties the existing file.
    ASSERT_EQ(arquivo.Abrir(pasta / "existe", Opcoes(TAcesso::Escrita, TCriacao::Recriar)), 0);
    ASSERT_EQ(arquivo.Fechar(), 0);
    EXPECT_EQ(LerArquivoTeste(pasta / "existe"), "");

    // A product that holds its file open for writing does not keep a backup from reading it.
    const HANDLE produto = ::CreateFileW(CaminhoLargo(pasta / "existe").c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(produto, INVALID_HANDLE_VALUE);
    // Another handle is writing, so this read can only open if the layer shares write access.
    EXPECT_EQ(arquivo.Abrir(pasta / "existe", {}), 0);
    arquivo.Fechar();
    ::CloseHandle(produto);

    // Only the read-only bit of a mode reaches Windows; a time comes back to the 100 ns step.
    TOpcoesArquivo somenteLeitura = Opcoes(TAcesso::Escrita, TCriacao::Nova);
    // 0444 has no write bit, so the file is created read-only.
    somenteLeitura.Permissoes = 0444;
    ASSERT_EQ(arquivo.Abrir(pasta / "leitura", somenteLeitura), 0);
    FILETIME tempo{};
    // FILETIME counts 100 ns steps from 1601, and 116444736000000000 steps reach 1970. Adding
    // 1200000000 seconds and then 9876543 steps (0.9876543 s) should read back as 1200000000 s and
    // 987654300 ns.
    const uint64_t passos = 116444736000000000ULL + 1200000000ULL * 10000000ULL + 9876543ULL;
    tempo.dwLowDateTime = static_cast<DWORD>(passos);
    tempo.dwHighDateTime = static_cast<DWORD>(passos >> 32);
    // Nativo gives the Windows handle, so the time is set directly and Informacoes must convert
    // it.
    ASSERT_TRUE(::SetFileTime(reinterpret_cast<HANDLE>(arquivo.Nativo()), nullptr, nullptr, &tempo));
    TInfoArquivo info;
    ASSERT_EQ(arquivo.Informacoes(info), 0);
    EXPECT_EQ(info.Tipo, TTipoEntrada::Arquivo);
    EXPECT_EQ(info.Permissoes, 0444u);
    EXPECT_EQ(info.Modificacao, 1200000000);
    EXPECT_EQ(info.ModificacaoNs, 987654300u);
    arquivo.Fechar();
    EXPECT_TRUE(::GetFileAttributesW(CaminhoLargo(pasta / "leitura").c_str()) & FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW(CaminhoLargo(pasta / "leitura").c_str(), FILE_ATTRIBUTE_NORMAL);
    // With links followed, the temporary folder itself reports Pasta.
    ASSERT_EQ(InfoCaminho(pasta.Caminho(), true, info), 0);
    EXPECT_EQ(info.Tipo, TTipoEntrada::Pasta);
}

// Offsets past 4 GiB: a back end that cuts them to 32 bits writes at the wrong place. The positioned calls
// leave the handle's own position where it was.
TEST(ArquivoWindows, PosicoesAlemDe4GiBSemMexerNaPosicaoCorrente) {
    TPastaTemporaria pasta;
    TArquivo arquivo;
    ASSERT_EQ(arquivo.Abrir(pasta / "esparso", Opcoes(TAcesso::LeituraEscrita, TCriacao::Nova)), 0);
    ASSERT_EQ(arquivo.Gravar("abc", 3), 0);
    // cinco is 5 GiB, 5368709120. posicao is 4 GiB + 3, 4294967299, whose low 32 bits are 3, the
    // offset right after "abc", so a write cut to 32 bits would land there.
    const uint64_t cinco = uint64_t{5} << 30, posicao = (uint64_t{4} << 30) + 3;
    // Truncar also grows the file, here to 5 GiB.
    ASSERT_EQ(arquivo.Truncar(cinco), 0);
    ASSERT_EQ(arquivo.GravarEm("longe", 5, posicao), 0);
    char lido[8] = {};
    size_t lidos = 0;
    ASSERT_EQ(arquivo.LerEm(lido, 5, posicao, lidos), 0);
    EXPECT_EQ(std::string(lido, lidos), "longe");
    // A read across the end returns only the 2 bytes left, without an error.
    ASSERT_EQ(arquivo.LerEm(lido, 8, cinco - 2, lidos), 0);
    EXPECT_EQ(lidos, 2u);
    // A read past the end returns zero bytes and no error.
    ASSERT_EQ(arquivo.LerEm(lido, 8, cinco + 10, lidos), 0);
    EXPECT_EQ(lidos, 0u);
    ASSERT_EQ(arquivo.Gravar("d", 1), 0); // right after "abc"
    // A positioned read from 0 confirms that the sequential write went to offset 3, so the
    // positioned calls left the position alone.
    ASSERT_EQ(arquivo.LerEm(lido, 4, 0, lidos), 0);
    EXPECT_EQ(std::string(lido, lidos), "abcd");
    TInfoArquivo info;
    ASSERT_EQ(arquivo.Informacoes(info), 0);
    EXPECT_EQ(info.Tamanho, cinco);
    // Truncar can also shrink the file to nothing.
    ASSERT_EQ(arquivo.Truncar(0), 0);
    ASSERT_EQ(arquivo.Informacoes(info), 0);
    EXPECT_EQ(info.Tamanho, 0u);
}

// Two writers of one record: every line arrives whole and none is lost.
TEST(ArquivoWindows, AnexarDeDoisLugaresNaoMisturaLinhas) {
    TPastaTemporaria pasta;
    const std::string registro = pasta / "registro";
    auto escrever = [&](char letra) {
        TOpcoesArquivo opcoes = Opcoes(TAcesso::Escrita, TCriacao::AbrirOuCriar);
        // Anexar sends each write to the current end, so the two handles never overwrite each
        // other.
        opcoes.Anexar = true;
        TArquivo arquivo;
        ASSERT_EQ(arquivo.Abrir(registro, opcoes), 0);
        // 200 letters plus a newline make 201 bytes per line, and each thread writes 1000 lines.
        const std::string linha = std::string(200, letra) + "\n";
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(arquivo.Gravar(linha.data(), linha.size()), 0);
    };
    std::thread a(escrever, 'a'), b(escrever, 'b');
    a.join();
    b.join();
    const std::string conteudo = LerArquivoTeste(registro);
    // 2000 lines of 201 bytes give 402000 bytes when nothing is lost or overlapped.
    ASSERT_EQ(conteudo.size(), 2000u * 201);
    // Every 201-byte slice must be one letter repeated and then a newline, so any mixing inside a
    // line fails.
    for (size_t i = 0; i < conteudo.size(); i += 201)
        ASSERT_EQ(conteudo.substr(i, 201), std::string(200, conteudo[i]) + "\n") << "line at " << i;
}

TEST(OperacoesArquivoWindows, IdentidadeCopiaERenomeacoes) {
    TPastaTemporaria pasta;
    const std::string origem = pasta / "origem";
    // Content is built from seed 7, so it can be rebuilt later to prove the source was not
    // damaged.
    GravarArquivoTeste(origem, BytesAleatoriosTeste(300000, 7));
    // A hard link gives the same file a second name, and Identidade must match across the two
    // names.
    ASSERT_TRUE(::CreateHardLinkW(CaminhoLargo(pasta / "outro nome").c_str(), CaminhoLargo(origem).c_str(), nullptr));
    ASSERT_EQ(CopiarArquivoSistema(origem, pasta / "copia", false), 0);
    TInfoArquivo a, b, c;
    ASSERT_EQ(InfoCaminho(origem, true, a), 0);
    ASSERT_EQ(InfoCaminho(pasta / "outro nome", false, b), 0);
    ASSERT_EQ(InfoCaminho(pasta / "copia", true, c), 0);
    EXPECT_EQ(a.Identidade, b.Identidade);
    EXPECT_FALSE(a.Identidade == c.Identidade);
    EXPECT_EQ(LerArquivoTeste(pasta / "copia"), LerArquivoTeste(origem));
    // The system copy keeps the source's modification time, down to the nanosecond field.
    EXPECT_EQ(c.Modificacao, a.Modificacao);
    EXPECT_EQ(c.ModificacaoNs, a.ModificacaoNs);

    // true refuses to overwrite an existing destination.
    EXPECT_TRUE(EhErro(CopiarArquivoSistema(origem, pasta / "copia", true), TTipoErro::JaExiste));
    // Onto itself through another name: refused, and the only copy stays whole.
    EXPECT_TRUE(EhErro(CopiarArquivoSistema(origem, pasta / "outro nome", false), TTipoErro::Invalido));
    EXPECT_EQ(LerArquivoTeste(origem), BytesAleatoriosTeste(300000, 7));
    // Copying a folder reports EhPasta and leaves nothing at the destination.
    EXPECT_TRUE(EhErro(CopiarArquivoSistema(pasta.Caminho(), pasta / "pasta", false), TTipoErro::EhPasta));
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "pasta"));
    std::string bytes;
    EXPECT_TRUE(EhErro(LerArquivoInteiro(pasta / "falta", bytes), TTipoErro::Inexistente));

    // Many renames onto one name at once: exactly one takes it.
    for (int rodada = 0; rodada < 5; ++rodada) {
        // Five rounds, each with a fresh target, raise the chance of catching a race.
        const std::string alvo = pasta / ("alvo" + std::to_string(rodada));
        for (int i = 0; i < 6; ++i)
            GravarArquivoTeste(pasta / ("de" + std::to_string(i)), std::to_string(i));
        // Atomic counters, because six threads update them at once.
        std::atomic<int> vencedores{0}, jaExiste{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 6; ++i)
            threads.emplace_back([&, i] {
                const int erro = RenomearSemSubstituir(pasta / ("de" + std::to_string(i)), alvo);
                vencedores += erro == 0;
                jaExiste += EhErro(erro, TTipoErro::JaExiste);
            });
        for (std::thread& t : threads)
            t.join();
        // Exactly one rename wins and the other five get JaExiste, with no other error.
        ASSERT_EQ(vencedores, 1);
        ASSERT_EQ(jaExiste, 5);
        // Removes the sources; the winner's source was already moved away, so its delete fails and
        // the result is ignored.
        for (int i = 0; i < 6; ++i)
            ApagarArquivo(pasta / ("de" + std::to_string(i)));
    }
    GravarArquivoTeste(pasta / "novo", "novo");
    // RenomearSubstituindo replaces alvo0, and the source name is then gone.
    ASSERT_EQ(RenomearSubstituindo(pasta / "novo", pasta / "alvo0"), 0);
    EXPECT_EQ(LerArquivoTeste(pasta / "alvo0"), "novo");
    EXPECT_TRUE(EhErro(ApagarArquivo(pasta / "novo"), TTipoErro::Inexistente));
}

TEST(OperacoesArquivoWindows, ExecutavelPelaExtensao) {
    TPastaTemporaria pasta;
    for (const char* nome : {"gbak.exe", "7Z.EXE", "tarefa.cmd", "velho.bat", "dados.txt", "semextensao", "a.exe.txt"})
        GravarArquivoTeste(pasta / nome, "x");
    // A folder named with .exe is not executable.
    CriarPastas(pasta / "pasta.exe");
    // Only the final extension counts, in any letter case, for exe, cmd and bat. A missing file
    // gives false.
    const std::map<std::string, bool> esperado = {
        {"gbak.exe", true},     {"7Z.EXE", true},     {"tarefa.cmd", true}, {"velho.bat", true},  {"dados.txt", false},
        {"semextensao", false}, {"a.exe.txt", false}, {"pasta.exe", false}, {"falta.exe", false},
    };
    for (const auto& [nome, executavel] : esperado)
        EXPECT_EQ(Executavel(pasta / nome), executavel) << nome;
}

// Accented names in a path past the old 260-character limit: created, read back, and named on the disk as
// given (a narrow call on the way would leave mangled names that nothing reports).
TEST(ArquivosTextoWindows, CaminhoLongoEAcentuadoIdaEVolta) {
    TPastaTemporaria pasta;
    std::string caminho = pasta.Caminho();
    // Appends numbered accented folders until the path reaches 300 characters, past the 260 limit.
    // The number is the current length, so each folder name differs.
    while (caminho.size() < 300)
        caminho += "Relatórios ação " + std::to_string(caminho.size()) + "\\";
    const std::string nome = "balanço € 日本.txt";
    CriarPastas(caminho);
    CriarPastas(caminho); // there already: nothing to do
    ASSERT_GT((caminho + nome).size(), 300u);

    TArquivo arquivo;
    ASSERT_EQ(arquivo.Abrir(caminho + nome, Opcoes(TAcesso::Escrita, TCriacao::Nova)), 0);
    // 9 bytes: "conteúdo" has 8 characters, and the ú takes two bytes in UTF-8.
    ASSERT_EQ(arquivo.Gravar("conteúdo", 9), 0);
    ASSERT_EQ(arquivo.Fechar(), 0);
    std::string lido;
    ASSERT_TRUE(LerArquivoSeExiste(caminho + nome, lido));
    EXPECT_EQ(lido, "conteúdo");
    // The name on disk must equal the UTF-8 name converted to wide characters.
    EXPECT_EQ(NomeNoDisco(caminho + nome), Largo(nome));
    // The last folder's name on disk, with the trailing separator removed, must begin with the 16
    // wide characters of "Relatórios ação ".
    EXPECT_EQ(NomeNoDisco(caminho.substr(0, caminho.size() - 1)).substr(0, 16), Largo("Relatórios ação "));
    EXPECT_EQ(ListarPasta(caminho), std::vector<std::string>{nome});

    // A missing file gives false rather than an exception, and a missing folder lists as empty.
    EXPECT_FALSE(LerArquivoSeExiste(caminho + "falta", lido));
    EXPECT_TRUE(ListarPasta(caminho + "falta").empty());
    // false tolerates a missing file; true makes the same call throw.
    ExcluirArquivo(caminho + "falta", false);
    EXPECT_THROW(ExcluirArquivo(caminho + "falta", true), std::runtime_error);
    ExcluirArquivo(caminho + nome, true);
    EXPECT_TRUE(ListarPasta(caminho).empty());
    // A file where a folder must be.
    GravarArquivoTeste(pasta / "arquivo", "x");
    // CriarPastas throws when a component of the path is a file.
    EXPECT_THROW(CriarPastas(pasta / "arquivo\\sub"), std::runtime_error);
}

TEST(PastaWindows, CadaEntradaComSeuTipoESemDescerPorLigacoes) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "arquivo", "12345");
    // Writing sub\dentro also creates the folder sub.
    GravarArquivoTeste(pasta / "sub\\dentro", "x");
    GravarArquivoTeste(pasta / "Ação Çedilha ñ 日本 €.txt", "");
    testes_windows::TLigacoesTeste ligacoes;
    // ligacao-pasta points to sub, and sub\acima points back to the parent, forming a loop that a
    // walk must not follow.
    ASSERT_TRUE(ligacoes.Criar(pasta.Caminho(), "ligacao-pasta", "sub"));
    ASSERT_TRUE(ligacoes.Criar(pasta / "sub\\", "acima", ".."));

    TLeitorPasta leitor;
    ASSERT_EQ(leitor.Abrir(pasta.Caminho()), 0);
    // A link to a folder reports Ligacao, not Pasta, and the listing has no "." or "..".
    const std::map<std::string, TTipoEntrada> esperado = {
        {"arquivo", TTipoEntrada::Arquivo},
        {"sub", TTipoEntrada::Pasta},
        {"Ação Çedilha ñ 日本 €.txt", TTipoEntrada::Arquivo},
        {"ligacao-pasta", TTipoEntrada::Ligacao},
    };
    EXPECT_EQ(Entradas(leitor), esperado);
    // Reaching the end of the listing is not an error.
    EXPECT_EQ(leitor.Erro(), 0);

    TInfoArquivo info;
    // Without following, the link itself is reported; following it gives the folder it points to.
    ASSERT_EQ(InfoCaminho(pasta / "ligacao-pasta", false, info), 0);
    EXPECT_EQ(info.Tipo, TTipoEntrada::Ligacao);
    ASSERT_EQ(InfoCaminho(pasta / "ligacao-pasta", true, info), 0);
    EXPECT_EQ(info.Tipo, TTipoEntrada::Pasta);

    // The walk the backup does: the link back up is never followed, and sizes come with the entries.
    std::vector<std::string> achados;
    // Recurses only into entries typed Pasta, so links are listed but never entered; the reader's
    // Informacoes supplies the size for an entry.
    std::function<void(TLeitorPasta&, const std::string&)> percorrer = [&](TLeitorPasta& atual,
                                                                           const std::string& prefixo) {
        TEntradaPasta entrada;
        while (atual.Proxima(entrada)) {
            achados.push_back(prefixo + entrada.Nome);
            TInfoArquivo dados;
            if (entrada.Nome == "arquivo" && atual.Informacoes(entrada, dados) == 0)
                achados.push_back("tamanho " + std::to_string(dados.Tamanho));
            if (entrada.Tipo != TTipoEntrada::Pasta)
                continue;
            TLeitorPasta sub;
            // AbrirSubpasta opens the folder relative to the parent reader.
            ASSERT_EQ(sub.AbrirSubpasta(atual, entrada.Nome), 0);
            percorrer(sub, prefixo + entrada.Nome + "/");
        }
    };
    // Abrir again rewinds the reader, which the first pass drained.
    ASSERT_EQ(leitor.Abrir(pasta.Caminho()), 0);
    percorrer(leitor, "");
    std::sort(achados.begin(), achados.end());
    EXPECT_EQ(achados, (std::vector<std::string>{"Ação Çedilha ñ 日本 €.txt", "arquivo", "ligacao-pasta", "sub",
                                                 "sub/acima", "sub/dentro", "tamanho 5"}));
    TLeitorPasta porLigacao;
    // Opening a link as a subfolder fails.
    EXPECT_NE(porLigacao.AbrirSubpasta(leitor, "ligacao-pasta"), 0);

    // A missing folder and a missing parent both give the Inexistente code.
    EXPECT_EQ(leitor.Abrir(pasta / "falta"), CodigoErro(TTipoErro::Inexistente));
    EXPECT_EQ(leitor.Abrir(pasta / "falta/mais"), CodigoErro(TTipoErro::Inexistente));
    // Erro keeps the code of the last Abrir that failed.
    EXPECT_EQ(leitor.Erro(), leitor.Abrir(pasta / "falta"));
    // After a failed Abrir, Proxima yields nothing.
    EXPECT_FALSE(leitor.Proxima(*std::make_unique<TEntradaPasta>()));
    // A file opened as a folder is reported as Inexistente.
    EXPECT_TRUE(EhErro(leitor.Abrir(pasta / "arquivo"), TTipoErro::Inexistente));
}

namespace {

// Wine takes the zone from the TZ of its Linux process when a program starts: the case runs again in a copy
// of this program started through Linux's env with TZ set. The copy writes "0" into _AResultado when the case
// passed there (Wine does not wait for a Linux program's end, so its exit code cannot tell). False when it
// cannot be started.
bool ExecutarNaZona(const std::string& _AZona, const std::string& _ACaso, const std::string& _AResultado) {
    using TNomeUnix = char*(__cdecl*)(const wchar_t*);
    // wine_get_unix_file_name exists only under Wine, so a null result means plain Windows, and
    // the test is then skipped.
    const auto nomeUnix = reinterpret_cast<TNomeUnix>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (nomeUnix == nullptr)
        return false;
    // 32768 wide characters, the longest path Windows allows.
    wchar_t programa[32768];
    ::GetModuleFileNameW(nullptr, programa, 32768);
    const char* exe = nomeUnix(programa);
    const char* unidade = nomeUnix(L"C:\\");
    if (exe == nullptr || unidade == nullptr)
        return false;
    std::string prefixo = unidade; // <prefix>/dosdevices/c:/
    // Cutting at /dosdevices/ leaves the Wine prefix folder, which is passed as WINEPREFIX so the
    // copy runs in the same prefix.
    prefixo = prefixo.substr(0, prefixo.find("/dosdevices/"));
    // Through --gtest_filter the copy runs only this case. It also sees RESGARD_RESULTADO_TESTE
    // set, so it takes the inner branch.
    std::wstring linha = Largo("env TZ=" + _AZona + " RESGARD_RESULTADO_TESTE=" + _AResultado +
                               " WINEPREFIX=" + prefixo + " WINEDEBUG=-all wine " + exe + " --gtest_filter=" + _ACaso);
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION processo{};
    // env is started by its Unix path through the Z: drive.
    if (!::CreateProcessW(L"Z:\\usr\\bin\\env", linha.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio,
                          &processo))
        return false;
    ::CloseHandle(processo.hThread);
    ::CloseHandle(processo.hProcess);
    // Both handles are closed at once; the caller waits for the result file instead of the
    // process.
    return true;
}

} // namespace

// The offset of each moment is the zone's at that moment, summer time included.
TEST(HoraLocalWindows, DeslocamentoDeInvernoEVerao) {
    char resultado[1024] = {};
    // Without the variable this is the outer run, which starts the copy and only reads its result.
    if (::GetEnvironmentVariableA("RESGARD_RESULTADO_TESTE", resultado, sizeof resultado) == 0) {
        TPastaTemporaria pasta;
        if (!ExecutarNaZona("Europe/Berlin", "HoraLocalWindows.DeslocamentoDeInvernoEVerao", pasta / "resultado"))
            GTEST_SKIP() << "only Wine lets a test choose the zone; on Windows that is the administrator's";
        // Once the file exists, waits up to 100 × 20 ms = 2 s for content, because the copy may
        // create the file before writing to it.
        ASSERT_TRUE(testes_windows::EsperarArquivo(pasta / "resultado"));
        std::string lido;
        for (int espera = 0; espera < 100 && lido.empty(); ++espera) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            lido = LerArquivoTeste(pasta / "resultado");
        }
        EXPECT_EQ(lido, "0") << "the case failed in Berlin's zone";
        return;
    }
    // The destructor records the result when the function exits, which includes an early return
    // from a failed ASSERT.
    struct TResultado {
        std::string Arquivo;
        ~TResultado() { GravarArquivoTeste(Arquivo, ::testing::Test::HasFailure() ? "1" : "0"); }
    } aoFim{resultado};
    TIME_ZONE_INFORMATION informacao{};
    ::GetTimeZoneInformation(&informacao);
    // Berlin's standard offset: Bias is the minutes added to local time to get UTC, so it is -60
    // for UTC+1.
    ASSERT_EQ(informacao.Bias, -60) << "the system did not take the zone from TZ";
    struct TCaso {
        std::time_t Momento;
        int Ano, Mes, Dia, Hora, DiaSemana, Deslocamento;
    } casos[] = {
        {1737000000, 2025, 1, 16, 5, 4, 3600},  // winter
        {1752667200, 2025, 7, 16, 14, 3, 7200}, // summer
        {1743296399, 2025, 3, 30, 1, 0, 3600},  // the last second before the change
        {1743296400, 2025, 3, 30, 3, 0, 7200},  // the first after it
        {1000000000, 2001, 9, 9, 3, 0, 7200},   // another year's rules
    };
    // Weekday 0 is Sunday. 1743296399 is 00:59:59 UTC on 30 March 2025, which is 01:59:59 local;
    // one second later the local clock shows 03:00 with a 7200 s offset.
    for (const TCaso& caso : casos) {
        const THoraLocal hora = HoraLocal(caso.Momento);
        EXPECT_EQ(hora.Ano, caso.Ano) << caso.Momento;
        EXPECT_EQ(hora.Mes, caso.Mes) << caso.Momento;
        EXPECT_EQ(hora.Dia, caso.Dia) << caso.Momento;
        EXPECT_EQ(hora.Hora, caso.Hora) << caso.Momento;
        EXPECT_EQ(hora.DiaSemana, caso.DiaSemana) << caso.Momento;
        EXPECT_EQ(hora.DeslocamentoUtc, caso.Deslocamento) << caso.Momento;
    }
    // -20000000000 s is about 634 years before 1970, earlier than 1601, and the expected year is
    // 0.
    EXPECT_EQ(HoraLocal(-20000000000LL).Ano, 0); // before 1601: no Windows time holds it
}
