/*
 * Collects the names present on disk below a backup group's sources and expands an exclusion
 * pattern into the letter-case spellings those names show. TNomesNoDisco gathers path parts and
 * folder contents into a set, then stores each name as code points together with its upper case.
 * VariantesDeCaixa splits the pattern at "/" and gets each part's spellings from VariantesDaParte,
 * which matches the part as a mask against every name through Alinhar. It then joins every
 * combination of the parts' spellings.
 */
#include "resgard/archive/VariantesCaixa.h"

#include "platform/Caminhos.h"
#include "platform/CodigoPagina.h"
#include "platform/Pasta.h"

#include <set>
#include <unordered_set>

namespace {

using TConjuntoNomes = std::unordered_set<std::string>;

// Links to folders are never walked (a link back up would never end).
void Percorrer(plataforma::TLeitorPasta& pasta, TConjuntoNomes& nomes) {
    plataforma::TEntradaPasta entrada;
    while (pasta.Proxima(entrada)) {
        nomes.insert(entrada.Nome);
        if (entrada.Tipo != plataforma::TTipoEntrada::Pasta)
            continue;
        plataforma::TLeitorPasta sub;
        // A subfolder that cannot be opened is skipped without error.
        if (sub.AbrirSubpasta(pasta, entrada.Nome) == 0)
            Percorrer(sub, nomes);
    }
}

void AcrescentarPartes(const std::string& caminho, TConjuntoNomes& nomes) {
    size_t inicio = 0;
    // Empty parts, from a leading separator or two in a row, are skipped: "/src//lib/" gives "src"
    // and "lib".
    for (size_t fim; (fim = caminho.find(plataforma::cSeparador, inicio)) != std::string::npos; inicio = fim + 1)
        if (fim > inicio)
            nomes.insert(caminho.substr(inicio, fim - inicio));
    // The last part has no separator after it.
    if (inicio < caminho.size())
        nomes.insert(caminho.substr(inicio));
}

std::u32string Maiusculo(std::u32string texto) {
    for (char32_t& c : texto)
        c = plataforma::MaiusculaCaractere(c);
    return texto;
}

// Matches the name against the mask without regard to case; on success, variante is the mask with every
// literal character replaced by the character of the name it matched. Backs up to the most recent "*" when
// the rest fails, as the masks of the job do.
bool Alinhar(const TNomesNoDisco::TNome& nome, const std::u32string& mascara, const std::u32string& mascaraMaiuscula,
             std::u32string& variante) {
    variante = mascara;
    size_t n = 0, m = 0, estrela = std::u32string::npos, retorno = 0;
    while (n < nome.Original.size()) {
        // A star first matches nothing; retorno remembers where in the name it began.
        if (m < mascara.size() && mascara[m] == U'*') {
            estrela = m++;
            retorno = n;
        } else if (m < mascara.size() && (mascara[m] == U'?' || mascaraMaiuscula[m] == nome.Maiusculo[n])) {
            if (mascara[m] != U'?')
                variante[m] = nome.Original[n];
            ++n, ++m;
        } else if (estrela != std::u32string::npos) {
            // Backtracking: the last star takes one more character of the name and matching
            // resumes after it.
            m = estrela + 1;
            n = ++retorno;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match the empty rest. Example: "*.dcu" against "Unit.DCU"
    // ends with variante "*.DCU".
    while (m < mascara.size() && mascara[m] == U'*')
        ++m;
    return m == mascara.size();
}

// The part itself first, then the other spellings that the names show.
std::vector<std::string> VariantesDaParte(const std::string& parte, const TNomesNoDisco& nomes) {
    std::vector<std::string> variantes{parte};
    // A part made only of wildcards has no letters to spell differently.
    if (parte.find_first_not_of("*?") == std::string::npos)
        return variantes;
    const std::u32string mascara = plataforma::Utf8ParaUtf32(parte);
    const std::u32string mascaraMaiuscula = Maiusculo(mascara);
    // vistas starts with the mask itself, so a name spelled like the pattern adds nothing.
    std::set<std::u32string> vistas{mascara};
    std::u32string variante;
    for (const TNomesNoDisco::TNome& nome : nomes.Nomes())
        if (Alinhar(nome, mascara, mascaraMaiuscula, variante) && vistas.insert(variante).second)
            variantes.push_back(plataforma::Utf32ParaUtf8(variante));
    return variantes;
}

} // namespace

TNomesNoDisco::TNomesNoDisco(const TBackupFile& _AGrupo) {
    TConjuntoNomes nomes;
    std::set<std::string> pastas;
    for (const auto& item : _AGrupo.BackupItems) {
        AcrescentarPartes(item->FileName, nomes);
        // An item that ends in a separator is itself the folder to walk; otherwise its Dir is.
        pastas.insert(item->FileName.back() == plataforma::cSeparador ? item->FileName : item->Dir);
    }
    for (const std::string& pasta : pastas) {
        plataforma::TLeitorPasta leitor;
        if (leitor.Abrir(pasta) == 0)
            Percorrer(leitor, nomes);
    }
    FNomes.reserve(nomes.size());
    for (const std::string& nome : nomes) {
        std::u32string original = plataforma::Utf8ParaUtf32(nome);
        FNomes.push_back({original, Maiusculo(original)});
    }
}

std::vector<std::string> VariantesDeCaixa(const std::string& _APadrao, const TNomesNoDisco& _ANomes) {
    std::vector<std::string> resultado{""};
    size_t inicio = 0;
    for (;;) {
        const size_t fim = _APadrao.find('/', inicio);
        // On the last part fim is npos, and substr takes the rest of the pattern.
        const std::string parte = _APadrao.substr(inicio, fim == std::string::npos ? fim : fim - inicio);
        std::vector<std::string> combinados;
        for (const std::string& variante : VariantesDaParte(parte, _ANomes))
            for (const std::string& antes : resultado)
                combinados.push_back(antes + variante + (fim == std::string::npos ? "" : "/"));
        resultado.swap(combinados);
        if (fim == std::string::npos)
            return resultado;
        inicio = fim + 1;
    }
}
