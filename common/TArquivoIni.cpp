#include "common/TArquivoIni.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "platform/CodigoPagina.h"
#include "platform/ErroSistema.h"
#include "platform/GravacaoSegura.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

std::string LerBytes(const std::string& caminho, bool& existe) {
    existe = false;
    const int d = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (d < 0) {
        if (errno == ENOENT)
            return {};
        throw EErro("Não foi possível abrir o arquivo \"" + caminho + "\". " + plataforma::TextoErro(errno));
    }
    existe = true;
    std::string bytes;
    char bloco[1 << 16];
    for (;;) {
        const ssize_t n = ::read(d, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int erro = errno;
            ::close(d);
            throw EErro("Não foi possível ler o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
        }
        if (n == 0)
            break;
        bytes.append(bloco, static_cast<size_t>(n));
    }
    ::close(d);
    return bytes;
}

std::u16string Utf16DeBytes(std::string_view bytes, bool bigEndian) {
    std::u16string texto;
    texto.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        texto += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return texto;
}

std::string BytesDeUtf16(std::u16string_view texto, bool bigEndian) {
    std::string bytes;
    bytes.reserve(texto.size() * 2);
    for (char16_t c : texto) {
        const char alto = static_cast<char>(c >> 8), baixo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? alto : baixo;
        bytes += bigEndian ? baixo : alto;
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

// A value never breaks a line of the file.
std::string SemQuebras(std::string_view valor) {
    if (valor.find_first_of("\r\n") == std::string_view::npos)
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
        ini.Interpretar(plataforma::Utf16ParaUtf8(Utf16DeBytes(_ABytes.substr(2), false)));
    } else if (_ABytes.substr(0, 2) == "\xFE\xFF") {
        ini.FCodificacao = TCodificacao::Utf16BE;
        ini.Interpretar(plataforma::Utf16ParaUtf8(Utf16DeBytes(_ABytes.substr(2), true)));
    } else {
        ini.Interpretar(plataforma::AnsiParaUtf8(_ABytes));
    }
    return ini;
}

void TArquivoIni::Interpretar(std::string_view texto) {
    TSecao* atual = nullptr;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find_first_of("\r\n", inicio);
        if (fim == std::string_view::npos)
            fim = texto.size();
        const std::string_view linha = ApararVista(texto.substr(inicio, fim - inicio));
        inicio = fim + (texto.substr(fim, 2) == "\r\n" ? 2 : 1);
        if (linha.empty() || linha[0] == ';')
            continue;
        if (linha.front() == '[' && linha.back() == ']' && linha.size() >= 2) {
            const std::string nome(ApararVista(linha.substr(1, linha.size() - 2)));
            atual = AcharSecao(nome);
            if (atual == nullptr) {
                FSecoes.push_back({nome, {}});
                atual = &FSecoes.back();
            }
            continue;
        }
        if (atual == nullptr)
            continue;
        const size_t igual = linha.find('=');
        if (igual == std::string_view::npos)
            atual->Linhas.push_back({std::string(linha), {}, false});
        else
            atual->Linhas.push_back({std::string(ApararVista(linha.substr(0, igual))),
                                     std::string(ApararVista(linha.substr(igual + 1))), true});
    }
}

std::string TArquivoIni::Bytes() const {
    std::string texto;
    for (const auto& secao : FSecoes) {
        texto += "[" + secao.Nome + "]\r\n";
        for (const auto& linha : secao.Linhas)
            texto += linha.TemIgual ? linha.Chave + "=" + linha.Valor + "\r\n" : linha.Chave + "\r\n";
        texto += "\r\n";
    }
    switch (FCodificacao) {
    case TCodificacao::Utf8:
        return "\xEF\xBB\xBF" + texto;
    case TCodificacao::Utf16LE:
        return "\xFF\xFE" + BytesDeUtf16(plataforma::Utf8ParaUtf16(texto), false);
    case TCodificacao::Utf16BE:
        return "\xFE\xFF" + BytesDeUtf16(plataforma::Utf8ParaUtf16(texto), true);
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
    for (const auto& secao : FSecoes)
        if (IgualSemCaixa(secao.Nome, nome))
            return &secao;
    return nullptr;
}

TArquivoIni::TSecao* TArquivoIni::AcharSecao(std::string_view nome) {
    return const_cast<TSecao*>(static_cast<const TArquivoIni*>(this)->AcharSecao(nome));
}

bool TArquivoIni::ExisteSecao(std::string_view _ASecao) const {
    return AcharSecao(_ASecao) != nullptr;
}

std::vector<std::string> TArquivoIni::Secoes() const {
    std::vector<std::string> nomes;
    for (const auto& secao : FSecoes)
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
    if (secao == nullptr) {
        FSecoes.push_back({std::string(_ASecao), {}});
        secao = &FSecoes.back();
    }
    for (auto& linha : secao->Linhas)
        if (IgualSemCaixa(linha.Chave, _AChave)) {
            linha.Valor = SemQuebras(_AValor);
            linha.TemIgual = true;
            return;
        }
    secao->Linhas.push_back({std::string(_AChave), SemQuebras(_AValor), true});
}

void TArquivoIni::ApagarSecao(std::string_view _ASecao) {
    std::erase_if(FSecoes, [&](const TSecao& s) { return IgualSemCaixa(s.Nome, _ASecao); });
}

void TArquivoIni::ApagarChave(std::string_view _ASecao, std::string_view _AChave) {
    if (TSecao* secao = AcharSecao(_ASecao))
        std::erase_if(secao->Linhas, [&](const TLinha& l) { return IgualSemCaixa(l.Chave, _AChave); });
}
