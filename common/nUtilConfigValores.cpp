// The values of the switches: Booleans through the kept answers, texts, numbers and the dates of "data.fixa"
// read from their files on every call.

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/nUtilConfig.h"

#include <charconv>
#include <vector>

namespace {

// The day the product fixes when "data.fixa" names none, and the time it gives without one.
const TDataHora cDataFixaPadrao{2009, 2, 1};
// Its day is the zero day of the serial numbers (the tests give 01:01 on it the serial 61/1440),
// so only its time of day carries meaning.
const TDataHora cHoraFixaPadrao{1899, 12, 30, 1, 1, 0, 0};

// from_chars takes no leading '+', so one '+' is skipped by hand. The parse must use the whole
// trimmed text: " 42 " gives 42, while "4x", empty text and values beyond int64_t give false.
bool LerInteiro(std::string_view texto, int64_t& valor) {
    const std::string aparado = Aparar(texto);
    const char* inicio = aparado.data() + (!aparado.empty() && aparado[0] == '+' ? 1 : 0);
    const char* fim = aparado.data() + aparado.size();
    const auto resultado = std::from_chars(inicio, fim, valor);
    return !aparado.empty() && resultado.ec == std::errc() && resultado.ptr == fim;
}

// "hh:nn[:ss[:zzz]]" with at least minimo parts; false when the text is no valid time.
bool LerHora(std::string_view texto, size_t minimo, TDataHora& hora) {
    std::vector<std::string_view> partes;
    // Splits at every ':', keeping empty pieces: "09:04" gives {"09","04"}, "1::2" gives an empty
    // middle piece, and empty text gives one empty piece, which LerInteiro rejects.
    for (size_t inicio = 0;;) {
        const size_t fim = texto.find(':', inicio);
        partes.push_back(texto.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio));
        if (fim == std::string_view::npos)
            break;
        inicio = fim + 1;
    }
    if (partes.size() < minimo || partes.size() > 4)
        return false;
    // Parts not given stay 0. The 0..999 bound only keeps the casts small, and DataHoraValida then
    // checks the real ranges.
    int64_t valores[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < partes.size(); ++i)
        if (!LerInteiro(partes[i], valores[i]) || valores[i] < 0 || valores[i] > 999)
            return false;
    // Works on a copy, so the caller's date fields carry through and hora is left untouched when
    // the text fails.
    TDataHora lida = hora;
    lida.Hora = static_cast<int>(valores[0]);
    lida.Minuto = static_cast<int>(valores[1]);
    lida.Segundo = static_cast<int>(valores[2]);
    lida.Milissegundo = static_cast<int>(valores[3]);
    if (!DataHoraValida(lida))
        return false;
    hora = lida;
    return true;
}

// Every lookup by name goes through here, so an unknown property throws EErro and never yields a
// default.
const TChaveConfig& Chave(const char* propriedade) {
    const TChaveConfig* chave = AcharChaveConfig(propriedade);
    if (chave == nullptr)
        throw EErro("Propriedade desconhecida: " + std::string(propriedade));
    return *chave;
}

// Keeps the time of day and moves it onto the zero day 1899-12-30.
TDataHora DiaZero(const TDataHora& hora) {
    return {1899, 12, 30, hora.Hora, hora.Minuto, hora.Segundo, hora.Milissegundo};
}

} // namespace

TValorConfig TnConfig::Valor(const std::string& _APropriedade) {
    return ValorDaChave(Chave(_APropriedade.c_str()));
}

// Each call reads the key's file afresh: no value is cached between calls.
TValorConfig TnConfig::ValorDaChave(const TChaveConfig& _AChave) {
    const std::string arquivo = ArquivoDaChave(_AChave);
    bool existe = false;
    switch (_AChave.Tipo) {
    case TTipoChave::Presenca:
        return LerArquivoMagico(arquivo, false);
    case TTipoChave::Ausencia:
        return !LerArquivoMagico(arquivo, false);
    case TTipoChave::UmaVez:
        return LerArquivoMagico(arquivo, true);
    case TTipoChave::Fixa:
        // No file is read; a non-zero Padrao means true.
        return _AChave.Padrao != 0;
    case TTipoChave::PastaPrograma:
        return LerArquivoPrograma(arquivo);
    case TTipoChave::Texto:
        // Text keys are gated by the Boolean key named in Condicao; while it is false the value is
        // an empty string. LogicoDaChave throws if Condicao names an unknown or non-Boolean key.
        if (!LogicoDaChave(_AChave.Condicao))
            return std::string();
        return Aparar(LerTextoArquivo(DirUsu() + arquivo, existe));
    case TTipoChave::PrimeiraLinha: {
        // Only the first line counts, trimmed; a file with no lines gives an empty string.
        const auto linhas = DividirLinhas(LerTextoArquivo(DirUsu() + arquivo, existe));
        return linhas.empty() ? std::string() : Aparar(linhas[0]);
    }
    case TTipoChave::Inteiro:
        return InteiroDoArquivo(arquivo, _AChave.Padrao);
    case TTipoChave::Horas:
        return HorasDoArquivo(arquivo);
    case TTipoChave::Data:
        return DataDoArquivo(arquivo);
    case TTipoChave::Hora:
        return HoraDoArquivo(arquivo);
    case TTipoChave::DataHora:
        return DataHoraDoArquivo(arquivo);
    }
    // Reached only when Tipo holds a value outside the listed cases.
    throw EErro("Tipo de chave desconhecido: " + std::string(_AChave.Propriedade));
}

// Throws EErro when the named key yields anything but a bool, for example an Inteiro key.
bool TnConfig::LogicoDaChave(const char* _APropriedade) {
    const TValorConfig valor = ValorDaChave(Chave(_APropriedade));
    if (!std::holds_alternative<bool>(valor))
        throw EErro("A propriedade " + std::string(_APropriedade) + " não é um valor lógico.");
    return std::get<bool>(valor);
}

int64_t TnConfig::InteiroDoArquivo(const std::string& _AArquivo, int64_t _APadrao) {
    bool existe = false;
    const std::string texto = LerTextoArquivo(DirUsu() + _AArquivo, existe);
    int64_t valor = 0;
    // A missing file and a text that is not a whole integer both give _APadrao.
    return existe && LerInteiro(texto, valor) ? valor : _APadrao;
}

// Returns a fraction of a day. A missing file or unreadable text counts as 1 hour (1/24); "6"
// gives 0.25. Negative numbers pass through.
double TnConfig::HorasDoArquivo(const std::string& _AArquivo) {
    bool existe = false;
    const std::string texto = LerTextoArquivo(DirUsu() + _AArquivo, existe);
    if (!existe)
        return 1.0 / 24;
    int64_t horas = 0;
    if (!LerInteiro(texto, horas))
        horas = 1;
    return static_cast<double>(horas) / 24;
}

// The date getters never fail: whatever goes wrong gives a date that lets the program go on.
TDataHora TnConfig::DataDoArquivo(const std::string& _AArquivo) {
    const TDataHora agora = Agora();
    const TDataHora hoje{agora.Ano, agora.Mes, agora.Dia};
    try {
        bool existe = false;
        const auto linhas = DividirLinhas(LerTextoArquivo(DirUsu() + _AArquivo, existe));
        if (!existe)
            return hoje;
        TDataHora data;
        // Only a missing file or an exception gives today; a file whose first line is no short
        // date in the locale's order gives the fixed 2009-02-01.
        return !linhas.empty() && LerDataCurta(linhas[0], FLocalidade, data) ? data : cDataFixaPadrao;
    } catch (const std::exception&) {
        return hoje;
    }
}

// The time is read from the second line. A missing file gives now, an empty file 01:01 on the zero
// day, and a single line the current time on the zero day. The second line needs all four parts,
// so "10:30:00:000" gives 10:30 while "10:30" gives now.
TDataHora TnConfig::HoraDoArquivo(const std::string& _AArquivo) {
    const TDataHora agora = Agora();
    try {
        bool existe = false;
        const auto linhas = DividirLinhas(LerTextoArquivo(DirUsu() + _AArquivo, existe));
        if (!existe)
            return agora;
        if (linhas.empty())
            return cHoraFixaPadrao;
        if (linhas.size() == 1)
            return DiaZero(agora);
        // Starting from the fixed default puts any time that is read onto the zero day.
        TDataHora hora = cHoraFixaPadrao;
        return LerHora(linhas[1], 4, hora) ? hora : agora;
    } catch (const std::exception&) {
        return agora;
    }
}

TDataHora TnConfig::DataHoraDoArquivo(const std::string& _AArquivo) {
    const TDataHora agora = Agora();
    try {
        bool existe = false;
        const auto linhas = DividirLinhas(LerTextoArquivo(DirUsu() + _AArquivo, existe));
        if (!existe)
            return agora;
        // A blank first line gives the fixed date 2009-02-01 at 01:01, but an unreadable one gives
        // cHoraFixaPadrao: the zero day at 01:01.
        if (linhas.empty() || Aparar(linhas[0]).empty())
            return {2009, 2, 1, 1, 1, 0, 0};
        TDataHora dataHora;
        if (!LerDataCurta(linhas[0], FLocalidade, dataHora))
            return cHoraFixaPadrao;
        // A date with no time line gets the current time of day.
        if (linhas.size() < 2) {
            dataHora.Hora = agora.Hora;
            dataHora.Minuto = agora.Minuto;
            dataHora.Segundo = agora.Segundo;
            dataHora.Milissegundo = agora.Milissegundo;
            return dataHora;
        }
        // Needs at least hh:nn, and parts not given become 0: "01/02/2009" then "14:05" gives
        // 2009-02-01 14:05:00.000.
        return LerHora(linhas[1], 2, dataHora) ? dataHora : cHoraFixaPadrao;
    } catch (const std::exception&) {
        return agora;
    }
}

// std::get throws std::bad_variant_access if the key's type yields a different alternative.
double TnConfig::GetGetTimeOutEstacoes() {
    return std::get<double>(ValorDaChave(Chave("GetTimeOutEstacoes")));
}
int64_t TnConfig::GetGetQtdeLimparPessoa() {
    return std::get<int64_t>(ValorDaChave(Chave("GetQtdeLimparPessoa")));
}
TDataHora TnConfig::GetDataFixaData() {
    return std::get<TDataHora>(ValorDaChave(Chave("DataFixaData")));
}
TDataHora TnConfig::GetDataFixaHora() {
    return std::get<TDataHora>(ValorDaChave(Chave("DataFixaHora")));
}
TDataHora TnConfig::GetDataFixaDataHora() {
    return std::get<TDataHora>(ValorDaChave(Chave("DataFixaDataHora")));
}
