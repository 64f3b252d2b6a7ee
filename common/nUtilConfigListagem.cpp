// The two listings of the switchboard that support tools show: every switch with its value as text.

#include "common/Texto.h"
#include "common/nUtilConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>

// One row of a listing. Chave points into the vector that TabelaChavesConfig returns. When Erro is
// set, Valor holds an exception message and Tipo is "erro".
struct TnConfig::TItemListagem {
    const TChaveConfig* Chave;
    std::string Valor;
    std::string Tipo;
    bool Erro;
};

namespace {

// The date kinds report "float" because they count as day serials. Presenca, Ausencia, UmaVez,
// Fixa and PastaPrograma fall to "boolean".
const char* TipoDaChave(TTipoChave tipo) {
    switch (tipo) {
    case TTipoChave::Inteiro:
        return "integer";
    case TTipoChave::Horas:
    case TTipoChave::Data:
    case TTipoChave::Hora:
    case TTipoChave::DataHora:
        return "float";
    case TTipoChave::Texto:
    case TTipoChave::PrimeiraLinha:
        return "string";
    default:
        return "boolean";
    }
}

// Dates count as numbers, except the date-times, which are written as the locale writes them.
std::string TextoDoValor(const TValorConfig& valor, TTipoChave tipo, const plataforma::TLocalidade& localidade) {
    if (const bool* logico = std::get_if<bool>(&valor))
        return *logico ? "True" : "False";
    if (const int64_t* inteiro = std::get_if<int64_t>(&valor))
        return std::to_string(*inteiro);
    if (const double* real = std::get_if<double>(&valor))
        return FormatarNumeroGeral(*real, localidade);
    // A Data of 31 December 1899 becomes serial 1 and is written "1". Hora and DataHora use mask
    // "c", which leaves the time out at midnight.
    if (const TDataHora* data = std::get_if<TDataHora>(&valor))
        return tipo == TTipoChave::Data ? FormatarNumeroGeral(DataHoraParaSerial(*data), localidade)
                                        : FormatarDataHora("c", *data, localidade);
    return std::get<std::string>(valor);
}

std::string Json(const nlohmann::ordered_json& json) {
    // No indentation and no escaping of non-ASCII. Invalid UTF-8 is replaced rather than making
    // dump throw.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

std::vector<TnConfig::TItemListagem> TnConfig::ItensListagem() {
    std::vector<TItemListagem> itens;
    for (const auto& chave : TabelaChavesConfig()) {
        // One failing switch must not take the listing down with it: its message is its value.
        try {
            // Valor is virtual, so a subclass's errors land here too. Only exceptions derived from
            // std::exception are caught.
            itens.push_back({&chave, TextoDoValor(Valor(chave.Propriedade), chave.Tipo, FLocalidade),
                             TipoDaChave(chave.Tipo), false});
        } catch (const std::exception& erro) {
            itens.push_back({&chave, erro.what(), "erro", true});
        }
    }
    return itens;
}

std::string TnConfig::ListarPropriedadesPublished() {
    nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
    for (const auto& item : ItensListagem())
        objeto[item.Chave->Propriedade] = item.Valor;
    return Json(objeto);
}

std::string TnConfig::ListarArquivosMagicosJSON() {
    struct TLinha {
        std::string Chave;
        nlohmann::ordered_json Objeto;
    };
    std::vector<TLinha> linhas;
    for (const auto& item : ItensListagem()) {
        const TChaveConfig& chave = *item.Chave;
        // Without a description, the property name is shown, and arquivo and hint stay empty, as
        // they also do for a row whose getter failed.
        const bool temAtributo = *chave.NomeAtributo != '\0';
        const std::string nome = temAtributo ? chave.NomeAtributo : chave.Propriedade;
        nlohmann::ordered_json objeto;
        objeto["nome"] = nome;
        objeto["propriedade"] = chave.Propriedade;
        objeto["valor"] = item.Valor;
        objeto["tipo"] = item.Tipo;
        objeto["arquivo"] = temAtributo && !item.Erro ? ArquivoDaChave(chave) : "";
        objeto["hint"] = temAtributo && !item.Erro ? chave.Hint : "";
        // The sort key is MinusculasAscii of the shown name, so rows differing only in ASCII case
        // sort together.
        linhas.push_back({MinusculasAscii(nome), std::move(objeto)});
    }
    // A stable sort keeps table order among rows with equal keys.
    std::stable_sort(linhas.begin(), linhas.end(), [](const TLinha& a, const TLinha& b) { return a.Chave < b.Chave; });
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (auto& linha : linhas)
        lista.push_back(std::move(linha.Objeto));
    return Json(lista);
}
