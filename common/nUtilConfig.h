#pragma once

// The switchboard of magic files ("arquivos mágicos") shared by the product's programs: each switch is the
// presence of a marker file with a fixed name in the configuration folder, so support staff turn behaviour on
// or off on one machine by creating or deleting an empty file. A few switches also read a text, a number or a
// date from their file. What was found out about a marker is kept for 20 seconds.

#include "common/nFormatoDataHora.h"
#include "platform/Localidade.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// What is known about one marker name.
struct TCache {
    bool Valor = false;
    // Millisecond tick of the answer (steady clock, wrapping at 32 bits).
    uint32_t Tempo = 0;
    // The last text read (content switches only).
    std::string Conteudo;
};

// How long an answer about a marker stays good.
inline constexpr uint32_t cValidadeCacheMs = 20000;

enum class TTipoChave {
    Presenca,      // true when the marker exists
    Ausencia,      // true when the marker is missing
    UmaVez,        // true when the marker exists; the marker is deleted once seen
    Fixa,          // no file: Padrao (0 or 1)
    PastaPrograma, // true when the file lies next to the program, whatever the marker folder is
    Texto,         // while the switch Condicao is on, the trimmed text of the file (read on every call)
    PrimeiraLinha, // while the marker exists, its first line
    Inteiro,       // the integer in the marker; Padrao when it is missing or holds none
    Horas,         // hours in the marker as a fraction of a day; one hour when missing or not a number
    Data,          // the date on line 1 of the marker (the "data.fixa" rules)
    Hora,          // the time on line 2 of the marker, as a date-time of day zero
    DataHora       // line 1 and line 2 of the marker together
};

// One published switch.
struct TChaveConfig {
    const char* Propriedade;
    TTipoChave Tipo = TTipoChave::Presenca;
    const char* Arquivo = "";  // the marker; empty: the property's name
    const char* Condicao = ""; // Texto: the switch that must be on
    int64_t Padrao = 0;
    // The description that the listing of magic files shows, when the switch has one.
    const char* NomeAtributo = "";
    const char* Hint = "";
};

// Every published switch, in declaration order.
const std::vector<TChaveConfig>& TabelaChavesConfig();
// The switch of a property name (exact case), or nullptr.
const TChaveConfig* AcharChaveConfig(std::string_view _APropriedade);
std::string ArquivoDaChave(const TChaveConfig& _AChave);

// A switch's value: Booleans, integers, hours, texts, and the dates of "data.fixa".
using TValorConfig = std::variant<bool, int64_t, double, std::string, TDataHora>;

class TnConfig {
public:
    // Dates and numbers in the files and in the listings follow the user's locale.
    TnConfig();
    explicit TnConfig(plataforma::TLocalidade _ALocalidade);
    virtual ~TnConfig();
    TnConfig(const TnConfig&) = delete;
    TnConfig& operator=(const TnConfig&) = delete;

    // The running program's folder, with its trailing separator.
    virtual std::string DirPrograma();
    // The marker folder: the program's folder; on a terminal server (the file "tsplus" next to the program)
    // the user's home folder + "Mardeno" + separator.
    virtual std::string DirUsu();
    bool GetEhTSPlus();

    // True when the marker exists in DirUsu; with _AApagar a marker found is deleted (and the switch keeps
    // answering true while the answer is fresh). Raises EErro when the marker cannot be deleted.
    bool LerArquivoMagico(const std::string& _AArquivo, bool _AApagar);
    // As above; _AConteudo gets the marker's text without leading and trailing blanks. With _AApagar the
    // answer is not kept.
    bool LerConteudoArquivoMagico(const std::string& _AArquivo, std::string& _AConteudo, bool _AApagar);
    // Creates (true) or deletes (false) the marker; an answer already kept about it changes at once.
    void AlterarArquivoMagico(const std::string& _AArquivo, bool _AValor);
    bool IntegraFeriasSemprePorDias(const std::string& _AVersao);

    // The value of a published switch by its property name; EErro for a name that is none.
    virtual TValorConfig Valor(const std::string& _APropriedade);

    // The one switch the backup program reads: its restore stops with diagnostic messages.
    bool GetMardenoBakcupPausado();
    // Hours as a fraction of a day.
    double GetGetTimeOutEstacoes();
    int64_t GetGetQtdeLimparPessoa();
    // The fixed date of "data.fixa" (time 0), its time of day (on day zero), and both.
    TDataHora GetDataFixaData();
    TDataHora GetDataFixaHora();
    TDataHora GetDataFixaDataHora();

    // JSON object: property name to value text, in declaration order. A getter's error becomes its value.
    std::string ListarPropriedadesPublished();
    // JSON array of {nome, propriedade, valor, tipo, arquivo, hint}, ordered by nome without regard to case.
    std::string ListarArquivosMagicosJSON();

protected:
    // Milliseconds of a steady clock; only differences count, so wrapping does no harm.
    virtual uint32_t Ticks();
    // The user's home folder; empty when the system knows none.
    virtual std::string PastaPessoal();
    virtual TDataHora Agora();

private:
    struct TItemListagem;

    // Answers about a file next to the program, kept like those about markers.
    bool LerArquivoPrograma(const std::string& _AArquivo);
    const TCache* Recente(const std::string& _AArquivo, uint32_t _AAgora) const;
    // The text of a file (a byte-order mark decides the encoding, else the ANSI code page); _AExiste false
    // and "" when there is no such file. Raises EErro when it exists but cannot be read.
    static std::string LerTextoArquivo(const std::string& _ACaminho, bool& _AExiste);

    TValorConfig ValorDaChave(const TChaveConfig& _AChave);
    bool LogicoDaChave(const char* _APropriedade);
    int64_t InteiroDoArquivo(const std::string& _AArquivo, int64_t _APadrao);
    double HorasDoArquivo(const std::string& _AArquivo);
    TDataHora DataDoArquivo(const std::string& _AArquivo);
    TDataHora HoraDoArquivo(const std::string& _AArquivo);
    TDataHora DataHoraDoArquivo(const std::string& _AArquivo);
    std::vector<TItemListagem> ItensListagem();

    // Recursive: DirUsu and GetEhTSPlus guard the cache themselves and are also called with the lock held.
    std::recursive_mutex FLock;
    std::unordered_map<std::string, TCache> FCache;
    plataforma::TLocalidade FLocalidade;
};

// The process's one switchboard, created on first use.
TnConfig& ConfigGlobal();
