/*
 * Drives the magic-file switchboard TnConfig through a subclass in which the test owns the program
 * folder, the home folder, the millisecond tick count and the current date. Markers are real files
 * in a temporary folder, and time moves only when a test moves it. A presence answer is kept for
 * cValidadeCacheMs of ticks and then looked up again, and the count stays right when the tick
 * counter wraps. The tests also cover markers deleted on read, text readers, the fallbacks of the
 * number and date getters, the key table, its two JSON listings, and a failed read that shows up
 * as a listed value.
 */
#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nUtilConfig.h"
#include "testsupport/PastaTemporaria.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <set>

namespace {

// The switchboard with its program folder, home folder, clock and date in the test's hands.
class TConfigTeste : public TnConfig {
public:
    // The program folder keeps its trailing separator, because Marcador builds paths by plain
    // concatenation.
    explicit TConfigTeste(const TPastaTemporaria& _APasta)
        : TnConfig(plataforma::LocalidadeBrasil()), FPrograma(_APasta / "programa/"), FCasa(_APasta / "casa") {}

    std::string DirPrograma() override { return FPrograma; }

    std::string FPrograma;
    std::string FCasa;
    // Ticks returns this fake counter. Tests add to it with Avancar or set it directly to exercise
    // the wrap.
    uint32_t FTicks = 1000;
    // Agora returns this fixed moment. DataFixa falls back to it, and the JSON listing shows its
    // date as day 45639.
    TDataHora FAgora{2024, 12, 13, 15, 30, 45, 250};

protected:
    uint32_t Ticks() override { return FTicks; }
    std::string PastaPessoal() override { return FCasa; }
    TDataHora Agora() override { return FAgora; }
};

class Config : public ::testing::Test {
protected:
    // The program folder has to exist before any marker can be written in it.
    void SetUp() override { ASSERT_TRUE(CriarPastas(FConfig.FPrograma)); }

    std::string Marcador(const std::string& _ANome) const { return FConfig.FPrograma + _ANome; }
    void Criar(const std::string& _ANome, const std::string& _AConteudo = "") {
        GravarArquivoTeste(Marcador(_ANome), _AConteudo);
    }
    void Apagar(const std::string& _ANome) { std::filesystem::remove(Marcador(_ANome)); }
    bool Existe(const std::string& _ANome) const { return ArquivoExiste(Marcador(_ANome)); }
    // Only the fake clock moves and no real time passes, so cache expiry can be tested to the
    // exact millisecond.
    void Avancar(uint32_t _AMs) { FConfig.FTicks += _AMs; }

    // FPasta is declared before FConfig, so it is constructed first, which FConfig's initializer
    // relies on.
    TPastaTemporaria FPasta;
    TConfigTeste FConfig{FPasta};
};

} // namespace

// A presence answer is held for cValidadeCacheMs. A marker created after a lookup stays unseen
// until the full interval has passed, and the same holds for its removal. One millisecond short of
// the interval still gives the old answer.
TEST_F(Config, MarcadorValeVinteSegundos) {
    EXPECT_FALSE(FConfig.GetMardenoBakcupPausado());
    Criar("MardenoBakcup.pausado");
    Avancar(cValidadeCacheMs - 1);
    EXPECT_FALSE(FConfig.GetMardenoBakcupPausado());
    Avancar(1);
    EXPECT_TRUE(FConfig.GetMardenoBakcupPausado());

    Apagar("MardenoBakcup.pausado");
    Avancar(cValidadeCacheMs - 1);
    EXPECT_TRUE(FConfig.GetMardenoBakcupPausado());
    Avancar(1);
    EXPECT_FALSE(FConfig.GetMardenoBakcupPausado());
}

TEST_F(Config, RelogioQueDaAVoltaNaoApagaOQueSeSabe) {
    // Worked trace: the lookup at 0xFFFFFFFF-100 caches false. At 100, the unsigned difference is
    // 201 ms, so the cached false stands. At cValidadeCacheMs-101, the difference is exactly
    // cValidadeCacheMs, and the new marker is seen.
    FConfig.FTicks = 0xFFFFFFFFu - 100;
    EXPECT_FALSE(FConfig.GetMardenoBakcupPausado());
    Criar("MardenoBakcup.pausado");
    FConfig.FTicks = 100;
    EXPECT_FALSE(FConfig.GetMardenoBakcupPausado());
    FConfig.FTicks = cValidadeCacheMs - 101;
    EXPECT_TRUE(FConfig.GetMardenoBakcupPausado());
}

TEST_F(Config, MarcadorDeUmaVezApagadoEVerdadeiroPorVinteSegundos) {
    // The marker habilita.logarmanual is consumed on its first read. The file is removed, yet the
    // key still reports true until the cache interval runs out, and only then false.
    Criar("habilita.logarmanual");
    EXPECT_EQ(FConfig.Valor("HabilitaLogarManual"), TValorConfig(true));
    EXPECT_FALSE(Existe("habilita.logarmanual"));
    Avancar(cValidadeCacheMs - 1);
    EXPECT_EQ(FConfig.Valor("HabilitaLogarManual"), TValorConfig(true));
    Avancar(1);
    EXPECT_EQ(FConfig.Valor("HabilitaLogarManual"), TValorConfig(false));
}

// AlterarArquivoMagico creates or removes the marker and updates a kept answer at the same time,
// so the change is seen without advancing the clock.
TEST_F(Config, AlterarAtualizaResposta) {
    EXPECT_FALSE(FConfig.LerArquivoMagico("a.marca", false));
    FConfig.AlterarArquivoMagico("a.marca", true);
    EXPECT_TRUE(Existe("a.marca"));
    EXPECT_TRUE(FConfig.LerArquivoMagico("a.marca", false));
    FConfig.AlterarArquivoMagico("a.marca", false);
    EXPECT_FALSE(Existe("a.marca"));
    EXPECT_FALSE(FConfig.LerArquivoMagico("a.marca", false));

    // A name nobody asked about gets no answer kept: the next question looks at the folder.
    FConfig.AlterarArquivoMagico("b.marca", true);
    Apagar("b.marca");
    EXPECT_FALSE(FConfig.LerArquivoMagico("b.marca", false));

    // Setting an existing marker to true leaves its content untouched. An empty name must pass
    // without an exception.
    Criar("c.marca", "conteúdo");
    FConfig.AlterarArquivoMagico("c.marca", true);
    EXPECT_EQ(LerArquivoTeste(Marcador("c.marca")), "conteúdo");
    FConfig.AlterarArquivoMagico("", true);
}

TEST_F(Config, AlterarFalhaComoOSistema) {
    // The program folder now names a path beneath an ordinary file, so creating the marker fails
    // and the system's error arrives as EErro.
    FConfig.FPrograma = FPasta / "arquivo-comum/";
    GravarArquivoTeste(FPasta / "arquivo-comum", "");
    EXPECT_THROW(FConfig.AlterarArquivoMagico("x.marca", true), EErro);
}

TEST_F(Config, ConteudoDoMarcador) {
    std::string conteudo;
    // The leading marker bytes, the blanks and the line end are all stripped from the returned
    // text.
    Criar("utf8.txt", "\xEF\xBB\xBF  olá \r\n");
    EXPECT_TRUE(FConfig.LerConteudoArquivoMagico("utf8.txt", conteudo, false));
    EXPECT_EQ(conteudo, "olá");
    // Content is cached in the same way as presence, so the rewritten text shows only after the
    // interval.
    Criar("utf8.txt", "outro");
    EXPECT_TRUE(FConfig.LerConteudoArquivoMagico("utf8.txt", conteudo, false));
    EXPECT_EQ(conteudo, "olá");
    Avancar(cValidadeCacheMs);
    EXPECT_TRUE(FConfig.LerConteudoArquivoMagico("utf8.txt", conteudo, false));
    EXPECT_EQ(conteudo, "outro");

    // The tests expect a single-byte file and a two-byte-per-character file to come back as UTF-8
    // "café" and "aç".
    Criar("ansi.txt", "caf\xE9");
    EXPECT_TRUE(FConfig.LerConteudoArquivoMagico("ansi.txt", conteudo, false));
    EXPECT_EQ(conteudo, "café");
    Criar("utf16.txt", std::string("\xFF\xFE"
                                   "a\0\xE7\0",
                                   6));
    EXPECT_TRUE(FConfig.LerConteudoArquivoMagico("utf16.txt", conteudo, false));
    EXPECT_EQ(conteudo, "aç");

    // Deleted once read, and not kept: the next question finds nothing.
    Criar("apagar.txt", "x");
    EXPECT_TRUE(FConfig.LerConteudoArquivoMagico("apagar.txt", conteudo, true));
    EXPECT_EQ(conteudo, "x");
    EXPECT_FALSE(Existe("apagar.txt"));
    EXPECT_FALSE(FConfig.LerConteudoArquivoMagico("apagar.txt", conteudo, true));
    EXPECT_EQ(conteudo, "");
}

TEST_F(Config, HorasEInteiros) {
    struct Caso {
        std::optional<std::string> conteudo;
        double horas;
        int64_t quantidade;
    };
    // Both values fall back to their defaults, 1/24 and 30000, when the file is missing, empty or
    // not a number. A count of 3 is read as hours and returned as a fraction of a day, 3/24 =
    // 0.125.
    for (const Caso& c : std::vector<Caso>{{std::nullopt, 1.0 / 24, 30000},
                                           {"3", 0.125, 3},
                                           {" 3\r\n", 0.125, 3},
                                           {"palavra", 1.0 / 24, 30000},
                                           {"", 1.0 / 24, 30000}}) {
        // Both files are replaced on every pass and the clock never moves, so each case expects
        // its own file to be read at once and not an earlier kept answer.
        Apagar("timeout.estacao");
        Apagar("GetQtdeLimparPessoa");
        if (c.conteudo) {
            Criar("timeout.estacao", *c.conteudo);
            Criar("GetQtdeLimparPessoa", *c.conteudo);
        }
        EXPECT_DOUBLE_EQ(FConfig.GetGetTimeOutEstacoes(), c.horas) << c.conteudo.value_or("(sem arquivo)");
        EXPECT_EQ(FConfig.GetGetQtdeLimparPessoa(), c.quantidade) << c.conteudo.value_or("(sem arquivo)");
    }
}

TEST_F(Config, DataFixa) {
    const TDataHora agora = FConfig.FAgora;
    // This is the current time of day placed on day zero, 1899-12-30, the base from which dates
    // are counted in days.
    const TDataHora horaDeAgora{1899, 12, 30, agora.Hora, agora.Minuto, agora.Segundo, agora.Milissegundo};
    const TDataHora diaZero{1899, 12, 30, 1, 1};
    struct Caso {
        std::optional<std::string> conteudo;
        TDataHora data;
        TDataHora hora;
        TDataHora dataHora;
    };
    // Each getter falls back on its own. A missing file gives the current moment for all three. An
    // empty file gives 2009-02-01, then 01:01 on day zero, then the two combined. A date without a
    // time line takes the current time of day. An unreadable date or an hour of 25 turns the
    // combined value into day zero at 01:01.
    for (const Caso& c : std::vector<Caso>{
             {std::nullopt, {2024, 12, 13}, agora, agora},
             {"", {2009, 2, 1}, diaZero, {2009, 2, 1, 1, 1}},
             {"13/12/2020\r\n", {2020, 12, 13}, horaDeAgora, {2020, 12, 13, 15, 30, 45, 250}},
             {"13/12/2020\r\n10:20:30:400\r\n",
              {2020, 12, 13},
              {1899, 12, 30, 10, 20, 30, 400},
              {2020, 12, 13, 10, 20, 30, 400}},
             {"13/12/2020\n10:20", {2020, 12, 13}, agora, {2020, 12, 13, 10, 20}},
             {"13/12/2020\r\n25:00:00:000", {2020, 12, 13}, agora, diaZero},
             {"lixo\r\n10:20:30:400", {2009, 2, 1}, {1899, 12, 30, 10, 20, 30, 400}, diaZero},
             {"\r\n", {2009, 2, 1}, horaDeAgora, {2009, 2, 1, 1, 1}},
         }) {
        Apagar("data.fixa");
        if (c.conteudo)
            Criar("data.fixa", *c.conteudo);
        const std::string caso = c.conteudo.value_or("(sem arquivo)");
        EXPECT_EQ(FConfig.GetDataFixaData(), c.data) << caso;
        EXPECT_EQ(FConfig.GetDataFixaHora(), c.hora) << caso;
        EXPECT_EQ(FConfig.GetDataFixaDataHora(), c.dataHora) << caso;
    }
}

// A tsplus marker in the program folder moves the user folder to home/Mardeno/. From then on,
// presence markers are looked up there, so the marker left in the program folder no longer counts.
TEST_F(Config, TerminalServerUsaPastaDoUsuario) {
    EXPECT_EQ(FConfig.DirUsu(), FConfig.FPrograma);
    Criar("tsplus");
    Criar("MardenoBakcup.pausado");
    Avancar(cValidadeCacheMs);
    EXPECT_EQ(FConfig.DirUsu(), FPasta / "casa/Mardeno/");
    EXPECT_FALSE(FConfig.GetMardenoBakcupPausado());

    GravarArquivoTeste(FPasta / "casa/Mardeno/MardenoBakcup.pausado", "");
    Avancar(cValidadeCacheMs);
    EXPECT_TRUE(FConfig.GetMardenoBakcupPausado());
    EXPECT_TRUE(FConfig.GetEhTSPlus());

    // When no home folder is known, the user folder falls back to the program folder.
    FConfig.FCasa.clear();
    EXPECT_EQ(FConfig.DirUsu(), FConfig.FPrograma);
}

// Some presence keys default to true and are switched off by a disabling marker, as
// desabilitar.blog does for UsarBlog. Text keys start out empty.
TEST_F(Config, TiposDeChave) {
    EXPECT_EQ(FConfig.Valor("UsarBlog"), TValorConfig(true));
    EXPECT_EQ(FConfig.Valor("UsarTempo"), TValorConfig(true));
    EXPECT_EQ(FConfig.Valor("DesativarACBR"), TValorConfig(false));
    EXPECT_EQ(FConfig.Valor("NomeProjeto"), TValorConfig(std::string()));
    EXPECT_EQ(FConfig.Valor("NPSHomologacao"), TValorConfig(std::string()));
    EXPECT_FALSE(FConfig.IntegraFeriasSemprePorDias("2024"));

    Criar("desabilitar.blog");
    // Text values are trimmed, and only their first line is kept.
    Criar("projeto.txt", " Meu Projeto \r\n");
    Criar("NPSHomologacao", "https://homologacao.exemplo\r\nsegunda linha\r\n");
    Criar("integraferias2024.txt");
    Avancar(cValidadeCacheMs);
    EXPECT_EQ(FConfig.Valor("UsarBlog"), TValorConfig(false));
    EXPECT_EQ(FConfig.Valor("NomeProjeto"), TValorConfig(std::string("Meu Projeto")));
    EXPECT_EQ(FConfig.Valor("NPSHomologacao"), TValorConfig(std::string("https://homologacao.exemplo")));
    EXPECT_TRUE(FConfig.IntegraFeriasSemprePorDias("2024"));

    // The text is read again on every call.
    Criar("projeto.txt", "Outro");
    EXPECT_EQ(FConfig.Valor("NomeProjeto"), TValorConfig(std::string("Outro")));

    // An unknown property name raises EErro instead of returning a default.
    EXPECT_THROW(FConfig.Valor("NaoExiste"), EErro);
}

// Checks the key table's own rules. Property names are unique, and AcharChaveConfig returns the
// table entry itself. Every text key names a condition that is a presence key. A key's file is
// either given explicitly, like MardenoBakcup.pausado, or is the property name itself.
TEST(TabelaChavesConfig, Coerente) {
    std::set<std::string> nomes;
    for (const auto& chave : TabelaChavesConfig()) {
        EXPECT_TRUE(nomes.insert(chave.Propriedade).second) << chave.Propriedade;
        EXPECT_EQ(AcharChaveConfig(chave.Propriedade), &chave);
        if (chave.Tipo == TTipoChave::Texto) {
            const TChaveConfig* condicao = AcharChaveConfig(chave.Condicao);
            ASSERT_NE(condicao, nullptr) << chave.Propriedade;
            EXPECT_EQ(condicao->Tipo, TTipoChave::Presenca) << chave.Propriedade;
        }
    }
    EXPECT_GE(nomes.size(), 201u);
    ASSERT_NE(AcharChaveConfig("MardenoBakcupPausado"), nullptr);
    EXPECT_EQ(ArquivoDaChave(*AcharChaveConfig("MardenoBakcupPausado")), "MardenoBakcup.pausado");
    EXPECT_EQ(ArquivoDaChave(*AcharChaveConfig("DesabilitarPageCache")), "DesabilitarPageCache");
}

TEST_F(Config, ListarPropriedadesPublished) {
    Criar("data.fixa");
    Criar("HabilitarWriteLog");
    // ordered_json keeps member order, so the names are compared with the table entry by entry.
    // Every value is text in Brazilian format: dates count days from 1899-12-30, so 2009-02-01 is
    // 39845, and 1/24 is written with a decimal comma.
    const auto objeto = nlohmann::ordered_json::parse(FConfig.ListarPropriedadesPublished());
    ASSERT_TRUE(objeto.is_object());
    const auto& tabela = TabelaChavesConfig();
    ASSERT_EQ(objeto.size(), tabela.size());
    size_t i = 0;
    for (const auto& [nome, valor] : objeto.items())
        EXPECT_EQ(nome, tabela[i++].Propriedade);
    EXPECT_EQ(objeto["HabilitarWriteLog"], "True");
    EXPECT_EQ(objeto["DesabilitarPageCache"], "False");
    EXPECT_EQ(objeto["DataFixaData"], "39845");
    EXPECT_EQ(objeto["DataFixaHora"], "30/12/1899 01:01:00");
    EXPECT_EQ(objeto["DataFixaDataHora"], "01/02/2009 01:01:00");
    EXPECT_EQ(objeto["GetTimeOutEstacoes"], "0,0416666666666667");
    EXPECT_EQ(objeto["GetQtdeLimparPessoa"], "30000");
    EXPECT_EQ(objeto["NomeProjeto"], "");
}

TEST_F(Config, ListarArquivosMagicosJSON) {
    Criar("HabilitarWriteLog");
    // The entries are sorted by name, ignoring ASCII case. A key without a file of its own, such
    // as DataFixaData, has an empty file and an empty hint.
    const auto lista = nlohmann::json::parse(FConfig.ListarArquivosMagicosJSON());
    ASSERT_TRUE(lista.is_array());
    ASSERT_EQ(lista.size(), TabelaChavesConfig().size());
    for (size_t i = 1; i < lista.size(); ++i)
        EXPECT_LE(MinusculasAscii(lista[i - 1]["nome"].get<std::string>()),
                  MinusculasAscii(lista[i]["nome"].get<std::string>()))
            << i;
    auto achar = [&lista](const std::string& propriedade) {
        for (const auto& item : lista)
            if (item["propriedade"] == propriedade)
                return item;
        return nlohmann::json();
    };
    const auto log = achar("HabilitarWriteLog");
    EXPECT_EQ(log["nome"], "HabilitarWriteLog");
    EXPECT_EQ(log["valor"], "True");
    EXPECT_EQ(log["tipo"], "boolean");
    EXPECT_EQ(log["arquivo"], "HabilitarWriteLog");
    EXPECT_TRUE(ComecaSemCaixa(log["hint"].get<std::string>(), "Habilita a gravação de log"));
    const auto data = achar("DataFixaData");
    EXPECT_EQ(data["tipo"], "float");
    // 45639 is the fixed date, 2024-12-13, counted in days from 1899-12-30.
    EXPECT_EQ(data["valor"], "45639");
    EXPECT_EQ(data["arquivo"], "");
    EXPECT_EQ(data["hint"], "");
    EXPECT_EQ(achar("GetQtdeLimparPessoa")["tipo"], "integer");
    EXPECT_EQ(achar("NomeProjeto")["tipo"], "string");
}

TEST_F(Config, GetterQueFalhaMostraAMensagem) {
    // A pipe with a writer and nothing in it cannot be read without waiting: the read fails.
    ASSERT_EQ(::mkfifo(Marcador("GetQtdeLimparPessoa").c_str(), 0600), 0);
    const int escritor = ::open(Marcador("GetQtdeLimparPessoa").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(escritor, 0);
    std::string mensagem;
    try {
        // The getter raises EErro, but the two listings that are taken afterwards must not throw.
        FConfig.GetGetQtdeLimparPessoa();
    } catch (const EErro& erro) {
        mensagem = erro.what();
    }
    const std::string propriedades = FConfig.ListarPropriedadesPublished();
    const std::string arquivos = FConfig.ListarArquivosMagicosJSON();
    ::close(escritor);

    ASSERT_TRUE(ComecaSemCaixa(mensagem, "Não foi possível ler o arquivo")) << mensagem;
    // Each listing puts the error message in place of the value. The JSON list gives the key the
    // type "erro", and the key appears exactly once.
    EXPECT_EQ(nlohmann::json::parse(propriedades)["GetQtdeLimparPessoa"], mensagem);
    int achados = 0;
    for (const auto& item : nlohmann::json::parse(arquivos))
        if (item["propriedade"] == "GetQtdeLimparPessoa") {
            ++achados;
            EXPECT_EQ(item["valor"], mensagem);
            EXPECT_EQ(item["tipo"], "erro");
        }
    EXPECT_EQ(achados, 1);
}
