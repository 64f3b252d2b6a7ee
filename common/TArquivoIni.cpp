#include "common/TArquivoIni.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "platform/Arquivo.h"
#include "platform/CodigoPagina.h"
#include "platform/ErroSistema.h"
#include "platform/GravacaoSegura.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <unordered_set>

namespace {

std::string LerBytes(const std::string& caminho, bool& existe) {
    existe = false;
    plataforma::TArquivo arquivo;
    if (const int erro = arquivo.Abrir(caminho, {})) {
        // Only a file missing from its folder is "no job"; a path through a file is an error of its own.
        if (erro == plataforma::CodigoErro(plataforma::TTipoErro::Inexistente))
            return {};
        throw EErro("Não foi possível abrir o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
    }
    existe = true;
    std::string bytes;
    char bloco[1 << 16];
    for (;;) {
        size_t lidos = 0;
        if (const int erro = arquivo.Ler(bloco, sizeof bloco, lidos))
            throw EErro("Não foi possível ler o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
        if (lidos == 0)
            break;
        bytes.append(bloco, lidos);
    }
    return bytes;
}

// Trimming without copying: the file may be large.
std::string_view ApararVista(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Finds where the lines of a text end (at a CR or an LF), from the start to the end of the text. Each of the
// two characters is looked for with memchr, which scans far faster than find_first_of (that tests the set at
// every byte; lines may be megabytes long), and the place found is kept until the lines pass it: a text of
// bare CRs would otherwise make every line look for its LF through the whole rest of the text.
class TFinsDeLinha {
public:
    explicit TFinsDeLinha(std::string_view texto) : FTexto(texto) {}

    // Where the line that begins at inicio ends (at its CR or LF, or the end of the text); inicio only grows
    // from one call to the next.
    size_t Fim(size_t inicio) {
        if (!FProcurados || FProximoLf < inicio)
            FProximoLf = Procurar('\n', inicio);
        if (!FProcurados || FProximoCr < inicio)
            FProximoCr = Procurar('\r', inicio);
        FProcurados = true;
        return std::min(FProximoLf, FProximoCr);
    }

private:
    size_t Procurar(char c, size_t inicio) const {
        const void* achado = std::memchr(FTexto.data() + inicio, c, FTexto.size() - inicio);
        return achado ? static_cast<size_t>(static_cast<const char*>(achado) - FTexto.data()) : FTexto.size();
    }

    std::string_view FTexto;
    size_t FProximoLf = 0, FProximoCr = 0;
    bool FProcurados = false;
};

// A value never breaks a line of the file.
std::string SemQuebras(std::string_view valor) {
    if (valor.find('\r') == std::string_view::npos && valor.find('\n') == std::string_view::npos)
        return std::string(valor);
    std::string s = SubstituirTudo(valor, "\r\n", "{#13#10}");
    s = SubstituirTudo(s, "\r", "{#13#10}");
    return SubstituirTudo(s, "\n", "{#13#10}");
}

} // namespace

TArquivoIni TArquivoIni::Carregar(const std::string& _ACaminho) {
    bool existe = false;
    return DeBytes(LerBytes(_ACaminho, existe));
}

TArquivoIni TArquivoIni::DeBytes(std::string_view _ABytes) {
    TArquivoIni ini;
    if (_ABytes.substr(0, 3) == "\xEF\xBB\xBF") {
        ini.FCodificacao = TCodificacao::Utf8;
        ini.Interpretar(_ABytes.substr(3));
    } else if (_ABytes.substr(0, 2) == "\xFF\xFE") {
        ini.FCodificacao = TCodificacao::Utf16LE;
        ini.Interpretar(plataforma::Utf16ParaUtf8(plataforma::Utf16DeBytes(_ABytes.substr(2), false)));
    } else if (_ABytes.substr(0, 2) == "\xFE\xFF") {
        ini.FCodificacao = TCodificacao::Utf16BE;
        ini.Interpretar(plataforma::Utf16ParaUtf8(plataforma::Utf16DeBytes(_ABytes.substr(2), true)));
    } else if (!plataforma::SomenteAscii(_ABytes) && plataforma::Utf8Valido(_ABytes)) {
        // Written by a Linux editor: text in Windows-1252 with accents is practically never valid UTF-8.
        ini.FCodificacao = TCodificacao::Utf8SemMarca;
        ini.Interpretar(_ABytes);
    } else {
        ini.Interpretar(plataforma::AnsiParaUtf8(_ABytes));
    }
    return ini;
}

void TArquivoIni::Interpretar(std::string_view texto) {
    TSecao* atual = nullptr;
    // The keys of each section that occurs more than once, so that a key it repeats is kept once.
    std::unordered_map<size_t, std::unordered_set<std::string>> chavesMescladas;
    std::unordered_set<std::string>* chavesAtual = nullptr;
    TFinsDeLinha fins(texto);
    size_t inicio = 0;
    while (inicio < texto.size()) {
        const size_t fim = fins.Fim(inicio);
        const std::string_view linha = ApararVista(texto.substr(inicio, fim - inicio));
        inicio = fim + (texto.substr(fim, 2) == "\r\n" ? 2 : 1);
        if (linha.empty() || linha[0] == ';')
            continue;
        if (linha.front() == '[' && linha.back() == ']' && linha.size() >= 2) {
            const std::string_view nome = ApararVista(linha.substr(1, linha.size() - 2));
            atual = AcharSecao(nome);
            chavesAtual = nullptr;
            if (atual == nullptr) {
                atual = &NovaSecao(nome);
                continue;
            }
            const auto [chaves, nova] = chavesMescladas.try_emplace(static_cast<size_t>(atual - FSecoes.data()));
            if (nova)
                for (const TLinha& existente : atual->Linhas)
                    chaves->second.insert(MaiusculasAscii(existente.Chave));
            chavesAtual = &chaves->second;
            continue;
        }
        if (atual == nullptr)
            continue;
        const size_t igual = linha.find('=');
        TLinha nova = igual == std::string_view::npos ? TLinha{std::string(linha), {}, false}
                                                      : TLinha{std::string(ApararVista(linha.substr(0, igual))),
                                                               std::string(ApararVista(linha.substr(igual + 1))), true};
        if (chavesAtual != nullptr && !chavesAtual->insert(MaiusculasAscii(nova.Chave)).second)
            continue; // the value read first is the one the key has
        atual->Linhas.push_back(std::move(nova));
    }
}

std::string TArquivoIni::Bytes() const {
    std::string texto;
    for (const auto& secao : FSecoes) {
        if (secao.Apagada)
            continue;
        texto.append("[").append(secao.Nome).append("]\r\n");
        for (const auto& linha : secao.Linhas) {
            texto.append(linha.Chave);
            if (linha.TemIgual)
                texto.append("=").append(linha.Valor);
            texto.append("\r\n");
        }
        texto.append("\r\n");
    }
    switch (FCodificacao) {
    case TCodificacao::Utf8SemMarca:
        return texto;
    case TCodificacao::Utf8:
        return "\xEF\xBB\xBF" + texto;
    case TCodificacao::Utf16LE:
        return "\xFF\xFE" + plataforma::BytesDeUtf16(plataforma::Utf8ParaUtf16(texto), false);
    case TCodificacao::Utf16BE:
        return "\xFE\xFF" + plataforma::BytesDeUtf16(plataforma::Utf8ParaUtf16(texto), true);
    case TCodificacao::Ansi:
        break;
    }
    return plataforma::Utf8ParaAnsi(texto);
}

void TArquivoIni::Gravar(const std::string& _ACaminho, bool _ANovoSomenteDono) const {
    try {
        plataforma::GravarArquivoSubstituindo(_ACaminho, Bytes(), _ANovoSomenteDono);
    } catch (const std::system_error& e) {
        throw EErro("Não foi possível gravar o arquivo \"" + _ACaminho + "\". " +
                    plataforma::TextoErro(e.code().value()));
    }
}

const TArquivoIni::TSecao* TArquivoIni::AcharSecao(std::string_view nome) const {
    const auto achada = FIndice.find(MaiusculasAscii(nome));
    return achada == FIndice.end() ? nullptr : &FSecoes[achada->second];
}

TArquivoIni::TSecao* TArquivoIni::AcharSecao(std::string_view nome) {
    return const_cast<TSecao*>(static_cast<const TArquivoIni*>(this)->AcharSecao(nome));
}

TArquivoIni::TSecao& TArquivoIni::NovaSecao(std::string_view nome) {
    FIndice.emplace(MaiusculasAscii(nome), FSecoes.size());
    return FSecoes.emplace_back(TSecao{std::string(nome), {}});
}

bool TArquivoIni::ExisteSecao(std::string_view _ASecao) const {
    return AcharSecao(_ASecao) != nullptr;
}

std::vector<std::string> TArquivoIni::Secoes() const {
    std::vector<std::string> nomes;
    nomes.reserve(FIndice.size());
    for (const auto& secao : FSecoes)
        if (!secao.Apagada)
            nomes.push_back(secao.Nome);
    return nomes;
}

bool TArquivoIni::ExisteChave(std::string_view _ASecao, std::string_view _AChave) const {
    return Ler(_ASecao, _AChave).has_value();
}

std::optional<std::string> TArquivoIni::Ler(std::string_view _ASecao, std::string_view _AChave) const {
    if (const TSecao* secao = AcharSecao(_ASecao))
        for (const auto& linha : secao->Linhas)
            if (IgualSemCaixa(linha.Chave, _AChave))
                return linha.Valor;
    return std::nullopt;
}

void TArquivoIni::Escrever(std::string_view _ASecao, std::string_view _AChave, std::string_view _AValor) {
    TSecao* secao = AcharSecao(_ASecao);
    if (secao == nullptr)
        secao = &NovaSecao(_ASecao);
    for (auto& linha : secao->Linhas)
        if (IgualSemCaixa(linha.Chave, _AChave)) {
            linha.Valor = SemQuebras(_AValor);
            linha.TemIgual = true;
            return;
        }
    secao->Linhas.push_back({std::string(_AChave), SemQuebras(_AValor), true});
}

void TArquivoIni::ApagarSecao(std::string_view _ASecao) {
    const auto achada = FIndice.find(MaiusculasAscii(_ASecao));
    if (achada == FIndice.end())
        return;
    TSecao& secao = FSecoes[achada->second];
    secao.Apagada = true;
    secao.Linhas = {};
    FIndice.erase(achada);
}

void TArquivoIni::ApagarChave(std::string_view _ASecao, std::string_view _AChave) {
    if (TSecao* secao = AcharSecao(_ASecao))
        std::erase_if(secao->Linhas, [&](const TLinha& l) { return IgualSemCaixa(l.Chave, _AChave); });
}
