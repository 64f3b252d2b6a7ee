/*
 * Opens the program's help. One function-local static holds the help file path set by
 * `DefinirArquivoAjuda`, and `AbrirAjuda` reads it back. `NomePaginaAjuda` turns a topic into a
 * page name, for example "Resgard.htm" into "Resgard.html". `FormKeyDownAjuda` sets the file from
 * the program folder and opens that topic. A path that names no file makes `AbrirAjuda` throw
 * `EErro` before the viewer is called.
 */
#include "resgard/system/Ajuda.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "platform/Visualizador.h"

namespace {

std::string& Arquivo() {
    // A function-local static is initialized on first use, so the path is available whenever the
    // first call comes.
    static std::string arquivo;
    return arquivo;
}

} // namespace

void DefinirArquivoAjuda(const std::string& _AArquivo) {
    Arquivo() = _AArquivo;
}

const std::string& ArquivoAjuda() {
    return Arquivo();
}

std::string NomePaginaAjuda(const std::string& _ATopico) {
    const size_t ponto = _ATopico.rfind('.');
    std::string pagina = _ATopico;
    if (ponto != std::string::npos)
        pagina = SubstituirTudo(pagina, _ATopico.substr(ponto), "");
    // Remaining dots become underscores, so "a.b.htm" gives "a_b.html"; a topic without a dot just
    // gains ".html".
    return SubstituirTudo(pagina, ".", "_") + ".html";
}

void AbrirAjuda(const std::string& _ATopico) {
    if (!ArquivoExiste(ArquivoAjuda()))
        throw EErro("Arquivo de ajuda não encontrado!");
    plataforma::AbrirComVisualizador(ArquivoAjuda(), NomePaginaAjuda(_ATopico));
}

void FormKeyDownAjuda(const std::string& _APastaPrograma) {
    // The folder is joined without a separator, so it must already end with one.
    DefinirArquivoAjuda(_APastaPrograma + "Resgard.chm");
    AbrirAjuda("Resgard.htm");
}
