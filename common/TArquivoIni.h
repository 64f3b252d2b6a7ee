#pragma once

// The ini text of job and settings files, by the rules that files made by earlier versions rely on:
// lines trimmed; empty lines and ";" lines skipped; names compared without regard to case; a section that
// occurs twice read as one (a key that it repeats keeps the value read first, and is kept once); a key line
// without "=" kept as a key without value; lines before the first section ignored. Writing keeps the order
// of sections and keys and every section and key it does not touch; a new key goes to the end of its
// section, a new section to the end of the file; every section is followed by an empty line; lines end in
// CR LF. A file with a byte-order mark is written back in its encoding; a file without one that is valid
// UTF-8 and holds non-ASCII bytes (as Linux editors write) in UTF-8 without a mark; any other file in the
// ANSI code page, without a mark. Sections are found by name in constant time, so that loading and saving
// take time in proportion to the size of the file.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TArquivoIni {
public:
    enum class TCodificacao { Ansi, Utf8SemMarca, Utf8, Utf16LE, Utf16BE };

    // A missing file reads as empty; a file that cannot be read raises EErro with the platform's message.
    static TArquivoIni Carregar(const std::string& _ACaminho);
    static TArquivoIni DeBytes(std::string_view _ABytes);

    // The whole file in its encoding.
    std::string Bytes() const;
    // Writes the whole file at once (see GravarArquivoSubstituindo); raises EErro on failure.
    void Gravar(const std::string& _ACaminho, bool _ANovoSomenteDono) const;

    TCodificacao Codificacao() const { return FCodificacao; }
    bool ExisteSecao(std::string_view _ASecao) const;
    std::vector<std::string> Secoes() const;
    bool ExisteChave(std::string_view _ASecao, std::string_view _AChave) const;
    std::optional<std::string> Ler(std::string_view _ASecao, std::string_view _AChave) const;
    void Escrever(std::string_view _ASecao, std::string_view _AChave, std::string_view _AValor);
    void ApagarSecao(std::string_view _ASecao);
    void ApagarChave(std::string_view _ASecao, std::string_view _AChave);

private:
    struct TLinha {
        std::string Chave;
        std::string Valor;
        bool TemIgual = true;
    };
    struct TSecao {
        std::string Nome;
        std::vector<TLinha> Linhas;
        bool Apagada = false; // erased sections stay in place, so that the index never has to move
    };

    const TSecao* AcharSecao(std::string_view nome) const;
    TSecao* AcharSecao(std::string_view nome);
    TSecao& NovaSecao(std::string_view nome);
    void Interpretar(std::string_view texto);

    std::vector<TSecao> FSecoes;
    // Upper-case name -> place in FSecoes, for the sections that are not erased.
    std::unordered_map<std::string, size_t> FIndice;
    TCodificacao FCodificacao = TCodificacao::Ansi;
};
