/*
 * Reads the server settings typed by the user: a host with an optional port, and decimal numbers
 * with a fallback.
 */
#include "resgard/transfer/EnderecoServidor.h"

#include "common/Texto.h"
#include "common/nUtilMini.h"

#include <charconv>

TEnderecoServidor SepararHostPorta(const std::string& _ATexto, int64_t _APortaPadrao) {
    std::string resto = _ATexto;
    TEnderecoServidor endereco;
    endereco.Host = Aparar(CortarToken(resto, ":"));
    endereco.Porta = LerInteiroDecimal(resto, _APortaPadrao);
    return endereco;
}

int64_t LerInteiroDecimal(std::string_view _ATexto, int64_t _APadrao) {
    const std::string aparado = Aparar(_ATexto);
    // from_chars accepts no "+" sign, so a leading one is skipped here.
    const char* inicio = aparado.data() + (!aparado.empty() && aparado[0] == '+' ? 1 : 0);
    const char* fim = aparado.data() + aparado.size();
    int64_t valor = 0;
    const auto [parada, erro] = std::from_chars(inicio, fim, valor);
    // The whole trimmed text must be the number: "", "12ab" and values beyond 64 bits all give
    // _APadrao.
    return inicio != fim && erro == std::errc() && parada == fim ? valor : _APadrao;
}
