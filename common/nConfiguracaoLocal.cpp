/*
 * Reads local settings lazily from one file, held with its path in a function-local static. The
 * path defaults to a file in the program's folder; the file is loaded on the first read and kept
 * for later reads. Each getter reads one key of section "Configuracao" and falls back to its
 * built-in default, then checks or converts the text, raising EErro when a check fails.
 * DefinirArquivoConfiguracaoLocal drops the loaded content, so the next read loads the new path.
 */
#include "common/nConfiguracaoLocal.h"

#include "common/EErro.h"
#include "common/TArquivoIni.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/Hexadecimal.h"

#include <algorithm>
#include <optional>

namespace {

struct TEstado {
    std::string Caminho;
    std::optional<TArquivoIni> Ini;
};

TEstado& Estado() {
    static TEstado estado;
    return estado;
}

const std::string& CaminhoConfiguracao() {
    TEstado& estado = Estado();
    // The default path is built on first use and kept.
    if (estado.Caminho.empty())
        estado.Caminho = plataforma::PastaPrograma() + "mardeno.conf";
    return estado.Caminho;
}

const TArquivoIni& Ini() {
    TEstado& estado = Estado();
    if (!estado.Ini) {
        try {
            estado.Ini = TArquivoIni::Carregar(CaminhoConfiguracao());
        } catch (const EErro&) {
            estado.Ini = TArquivoIni(); // an unreadable settings file leaves the historical values
        }
    }
    return *estado.Ini;
}

} // namespace

std::string ConfiguracaoLocal(const std::string& _AChave, const std::string& _APadrao) {
    return Ini().Ler("Configuracao", _AChave).value_or(_APadrao);
}

void DefinirArquivoConfiguracaoLocal(const std::string& _ACaminho) {
    Estado().Caminho = _ACaminho;
    // Dropping the loaded file forces a reload on the next read; otherwise reads would keep the
    // old file's values. An empty path falls back to the default file.
    Estado().Ini.reset();
}

std::string SenhaPadraoFirebird() {
    return ConfiguracaoLocal("SenhaPadraoFirebird", "velocrane");
}

std::string ChaveCifraSenhas() {
    const std::string hex = ConfiguracaoLocal("ChaveCifraSenhas", "2503212B1C04");
    // A key that is not whole bytes would encipher every password with some other key, without a word.
    if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw EErro("A configuração \"ChaveCifraSenhas\" de \"" + CaminhoConfiguracao() +
                    "\" é inválida: use um número par de dígitos hexadecimais (0-9, A-F).");
    std::string bytes;
    // Each pair of digits makes one byte, high digit first: "2A" gives the byte 0x2A. The parity
    // check above ensures hex[i + 1] exists.
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int alto = plataforma::ValorHexadecimal(hex[i]);
        bytes += static_cast<char>(alto << 4 | plataforma::ValorHexadecimal(hex[i + 1]));
    }
    return bytes;
}

unsigned NucleosCompactacao() {
    const std::string texto = Aparar(ConfiguracaoLocal("NucleosCompactacao", ""));
    if (texto.empty())
        return 0;
    constexpr unsigned cTeto = 1u << 16; // more than any machine has; more digits change nothing
    unsigned valor = 0;
    // Only digits are allowed, so a sign or an inner space fails. The running value is capped at
    // cTeto at each step, so "99999999999" yields 65536 without overflow.
    for (char c : texto) {
        if (c < '0' || c > '9')
            throw EErro("Configuração \"NucleosCompactacao\" inválida: use um número inteiro a partir de 1.");
        valor = std::min(cTeto, valor * 10 + static_cast<unsigned>(c - '0'));
    }
    // All zeros, such as "0" or "000", is refused; 0 comes back only for a blank setting.
    if (valor == 0)
        throw EErro("Configuração \"NucleosCompactacao\" inválida: use um número inteiro a partir de 1.");
    return valor;
}

std::string ArquivoCA() {
    const std::string arquivo = Aparar(ConfiguracaoLocal("ArquivoCA", ""));
    // An absolute path is used as written. A relative one, such as "ca.pem", is joined to the
    // settings file's folder, not to the working directory.
    if (arquivo.empty() || plataforma::CaminhoAbsoluto(arquivo))
        return arquivo;
    return PastaDoCaminho(CaminhoConfiguracao()) + arquivo;
}

void ConferirConfiguracaoLocal() {
    (void)ChaveCifraSenhas();
}
