/*
 * Tests file names against wildcard masks on UTF-32 text, so "?" takes one character even when it
 * spans several UTF-8 bytes. Unless case matters, both name and mask are upper-cased first.
 * ConfereMascara handles the empty mask and the leading ">" before handing off to Corresponde.
 * ConfereListaMascaras splits a list and tries each trimmed mask in turn.
 */
#include "common/nMascara.h"

#include "common/Texto.h"
#include "platform/CodigoPagina.h"

namespace {

std::u32string Preparar(const std::string& texto, bool caseSensitive) {
    std::u32string s = plataforma::Utf8ParaUtf32(texto);
    if (!caseSensitive)
        for (char32_t& c : s)
            c = plataforma::MaiusculaCaractere(c);
    return s;
}

// Greedy matching that backs up to the most recent "*" when the rest fails.
bool Corresponde(const std::u32string& nome, const std::u32string& mascara) {
    // Trace of "abcbd" against "a*bd": after "*" (estrela=1, retorno=1), "b" matches, "c" fails
    // against "d". The name restarts one later each time until "bd" lines up, so the result is
    // true.
    size_t n = 0, m = 0;
    size_t estrela = std::u32string::npos, retorno = 0;
    while (n < nome.size()) {
        if (m < mascara.size() && (mascara[m] == U'?' || mascara[m] == nome[n])) {
            ++n, ++m;
        } else if (m < mascara.size() && mascara[m] == U'*') {
            estrela = m++;
            retorno = n;
        } else if (estrela != std::u32string::npos) {
            m = estrela + 1;
            n = ++retorno;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "abc" matches "abc**".
    while (m < mascara.size() && mascara[m] == U'*')
        ++m;
    return m == mascara.size();
}

} // namespace

bool ConfereMascara(const std::string& _ANome, const std::string& _AMascara, bool _ACaseSensitive) {
    if (_AMascara.empty())
        return false;
    // A lone ">" leaves an empty mask, which is false, so it matches every name; ">>x" means the
    // same as "x".
    if (_AMascara[0] == '>')
        return !ConfereMascara(_ANome, _AMascara.substr(1), _ACaseSensitive);
    return Corresponde(Preparar(_ANome, _ACaseSensitive), Preparar(_AMascara, _ACaseSensitive));
}

bool ConfereListaMascaras(const std::string& _ANome, const std::string& _AMascaras, char _ASeparador,
                          bool _ACaseSensitive) {
    if (_AMascaras.empty())
        return false;
    size_t inicio = 0;
    for (;;) {
        const size_t fim = _AMascaras.find(_ASeparador, inicio);
        // With no separator left, substr takes the rest. An empty or blank piece, as in "a;;b",
        // trims to "" and matches nothing.
        const std::string mascara =
            Aparar(std::string_view(_AMascaras).substr(inicio, fim == std::string::npos ? fim : fim - inicio));
        if (ConfereMascara(_ANome, mascara, _ACaseSensitive))
            return true;
        if (fim == std::string::npos)
            return false;
        inicio = fim + 1;
    }
}
