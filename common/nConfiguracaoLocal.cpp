#include "common/nConfiguracaoLocal.h"

#include "common/EErro.h"
#include "common/TArquivoIni.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "platform/Caminhos.h"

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

int ValorHex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string ConfiguracaoLocal(const std::string& _AChave, const std::string& _APadrao) {
    return Ini().Ler("Configuracao", _AChave).value_or(_APadrao);
}

void DefinirArquivoConfiguracaoLocal(const std::string& _ACaminho) {
    Estado().Caminho = _ACaminho;
    Estado().Ini.reset();
}

std::string SenhaPadraoFirebird() {
    return ConfiguracaoLocal("SenhaPadraoFirebird", "velocrane");
}

std::string ChaveCifraSenhas() {
    const std::string hex = ConfiguracaoLocal("ChaveCifraSenhas", "2503212B1C04");
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int alto = ValorHex(hex[i]), baixo = ValorHex(hex[i + 1]);
        if (alto < 0 || baixo < 0)
            throw EErro("Configuração \"ChaveCifraSenhas\" inválida: use dígitos hexadecimais.");
        bytes += static_cast<char>(alto << 4 | baixo);
    }
    return bytes;
}

std::string ArquivoCA() {
    const std::string arquivo = Aparar(ConfiguracaoLocal("ArquivoCA", ""));
    if (arquivo.empty() || arquivo.front() == plataforma::cSeparador)
        return arquivo;
    return PastaDoCaminho(CaminhoConfiguracao()) + arquivo;
}
