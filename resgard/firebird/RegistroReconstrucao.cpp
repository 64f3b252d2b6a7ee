/*
 * Writes and reads the rebuild record as "key=value" lines. GravarRegistroReconstrucao builds the
 * whole text first and hands it to GravarArquivoDuravel in one call. LerRegistroReconstrucao
 * parses it back: a missing or malformed field keeps its default instead of failing the read.
 */
#include "resgard/firebird/RegistroReconstrucao.h"

#include "common/Texto.h"
#include "platform/ArquivoDuravel.h"
#include "platform/OperacoesArquivo.h"

#include <map>

namespace {

// Indexed by the enum's value in both directions, so the order and the count of four must match
// TEtapaReconstrucao.
const char* const cEtapas[] = {"desligando", "backup", "restauracao", "troca"};

// One "key=value" a line; a value holds no line end (paths and names of one line).
std::string Linha(const std::string& _AChave, const std::string& _AValor) {
    std::string valor = _AValor;
    // A value "a\nb" is written as "a b", so it can never start a line that would be read as
    // another key.
    for (char& c : valor)
        if (c == '\r' || c == '\n')
            c = ' ';
    return _AChave + "=" + valor + "\n";
}

} // namespace

std::string ArquivoRegistroReconstrucao(const std::string& _ANomeArquivo) {
    return _ANomeArquivo + ".reconstrucao";
}

std::string NomeEtapaReconstrucao(TEtapaReconstrucao _AEtapa) {
    return cEtapas[static_cast<int>(_AEtapa)];
}

void GravarRegistroReconstrucao(const std::string& _AArquivo, const TDadosReconstrucao& _ADados) {
    const std::string texto =
        "# Reconstrução de uma base em andamento; a próxima partida do programa desfaz o que ficou pela metade.\n" +
        Linha("execucao", std::to_string(_ADados.Execucao)) + Linha("indice", std::to_string(_ADados.Indice)) +
        Linha("servidor", _ADados.Servidor) + Linha("porta", _ADados.Porta) + Linha("base", _ADados.Base) +
        Linha("usuario", _ADados.Usuario) + Linha("arquivo", _ADados.Arquivo) +
        Linha("etapa", NomeEtapaReconstrucao(_ADados.Etapa)) + Linha("backup", _ADados.Backup) +
        Linha("nova", _ADados.Nova) + Linha("identidade_base", _ADados.IdentidadeBase) +
        Linha("identidade_nova", _ADados.IdentidadeNova) +
        Linha("gbak", _ADados.Gbak.Id > 0 ? std::to_string(_ADados.Gbak.Id) : std::string()) +
        Linha("gbak_marca", _ADados.Gbak.Marca);
    plataforma::GravarArquivoDuravel(_AArquivo, texto);
}

std::optional<TDadosReconstrucao> LerRegistroReconstrucao(const std::string& _AArquivo) {
    std::string conteudo;
    // Only a file that cannot be read gives no record.
    if (plataforma::LerArquivoInteiro(_AArquivo, conteudo) != 0)
        return std::nullopt;
    std::map<std::string, std::string> valores;
    for (const std::string& linha : DividirLinhas(conteudo)) {
        const size_t igual = linha.find('=');
        // Skips the header's '#' line and lines with no '='. The split is at the first '=', so a
        // value may itself hold '='. A repeated key keeps its last value.
        if (!linha.empty() && linha[0] != '#' && igual != std::string::npos)
            valores[linha.substr(0, igual)] = linha.substr(igual + 1);
    }
    const auto numero = [&valores](const char* _AChave) -> int64_t {
        try {
            // An absent key reads as "", and std::stoll throws on "", on text and on overflow, so
            // each of these gives 0.
            return std::stoll(valores[_AChave]);
        } catch (const std::exception&) {
            return 0;
        }
    };
    TDadosReconstrucao dados;
    dados.Execucao = numero("execucao");
    // A negative index becomes 0.
    dados.Indice = static_cast<size_t>(std::max<int64_t>(0, numero("indice")));
    dados.Servidor = valores["servidor"];
    dados.Porta = valores["porta"];
    dados.Base = valores["base"];
    dados.Usuario = valores["usuario"];
    dados.Arquivo = valores["arquivo"];
    // An unknown step name leaves the default, Desligando.
    for (int i = 0; i < 4; ++i)
        if (valores["etapa"] == cEtapas[i])
            dados.Etapa = static_cast<TEtapaReconstrucao>(i);
    dados.Backup = valores["backup"];
    dados.Nova = valores["nova"];
    dados.IdentidadeBase = valores["identidade_base"];
    dados.IdentidadeNova = valores["identidade_nova"];
    // A gbak of "" (written when Id <= 0) reads back as 0.
    dados.Gbak.Id = numero("gbak");
    dados.Gbak.Marca = valores["gbak_marca"];
    return dados;
}

int ApagarRegistroReconstrucao(const std::string& _AArquivo) {
    return plataforma::ApagarArquivoDuravel(_AArquivo);
}
