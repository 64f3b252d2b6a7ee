/*
 * Implements the controls' setters and the owner's lookup. Each control registers itself with its
 * owner when it is constructed. Every setter first compares the new value with the current one, so
 * only a real change reaches the owner: value changes go through Mudou to ControleMudou, and
 * enabled-state changes go to HabilitacaoMudou. Setters that take an index ignore one outside the
 * range and notify no one. Lookup walks the owner's list in registration order and ignores letter
 * case.
 */
#include "common/nComponentes.h"

#include "common/Texto.h"

TControle::TControle(TDonoComponentes& _ADono, std::string _ANome, TTipoControle _ATipo)
    : FDono(_ADono), FNome(std::move(_ANome)), FTipo(_ATipo) {
    // The owner keeps only this pointer. List order is construction order, and that is the order
    // in which the file functions read and write the keys.
    FDono.FControles.push_back(this);
}

void TControle::DefinirHabilitado(bool _AValor) {
    // Setting the same state again does nothing, so HabilitacaoMudou fires only on an actual
    // toggle.
    if (FHabilitado == _AValor)
        return;
    FHabilitado = _AValor;
    FDono.HabilitacaoMudou(*this);
}

// Each derived setter funnels its change through here, so the owner's handler receives the control
// that changed.
void TControle::Mudou() {
    FDono.ControleMudou(*this);
}

// The masked flag becomes the control's kind. The default is stored directly, so construction
// notifies no one.
TControleTexto::TControleTexto(TDonoComponentes& _ADono, std::string _ANome, std::string _APadrao, bool _AMascarado)
    : TControle(_ADono, std::move(_ANome), _AMascarado ? TTipoControle::TextoMascarado : TTipoControle::Texto),
      FTexto(std::move(_APadrao)) {}

void TControleTexto::DefinirTexto(const std::string& _ATexto) {
    if (FTexto == _ATexto)
        return;
    FTexto = _ATexto;
    Mudou();
}

TControleLinhas::TControleLinhas(TDonoComponentes& _ADono, std::string _ANome, std::vector<std::string> _APadrao)
    : TControle(_ADono, std::move(_ANome), TTipoControle::Linhas), FLinhas(std::move(_APadrao)) {}

void TControleLinhas::DefinirLinhas(std::vector<std::string> _ALinhas) {
    if (FLinhas == _ALinhas)
        return;
    FLinhas = std::move(_ALinhas);
    Mudou();
}

std::string TControleLinhas::Texto() const {
    return JuntarLinhas(FLinhas);
}

// Goes through DefinirLinhas, so text that splits into the current lines changes nothing; for
// example, "a\nb" against lines "a" and "b".
void TControleLinhas::DefinirTexto(std::string_view _ATexto) {
    DefinirLinhas(DividirLinhas(_ATexto));
}

void TControleLinhas::DefinirLinha(size_t _AIndice, const std::string& _ALinha) {
    // An index past the end, or an identical line, leaves the lines alone and does not notify.
    if (_AIndice >= FLinhas.size() || FLinhas[_AIndice] == _ALinha)
        return;
    FLinhas[_AIndice] = _ALinha;
    Mudou();
}

void TControleLinhas::ApagarLinha(size_t _AIndice) {
    if (_AIndice >= FLinhas.size())
        return;
    // Removing a line shifts every later line down by one index.
    FLinhas.erase(FLinhas.begin() + static_cast<std::ptrdiff_t>(_AIndice));
    Mudou();
}

TControleMarca::TControleMarca(TDonoComponentes& _ADono, std::string _ANome, bool _APadrao)
    : TControle(_ADono, std::move(_ANome), TTipoControle::Marca), FMarcado(_APadrao) {}

void TControleMarca::DefinirMarcado(bool _AValor) {
    if (FMarcado == _AValor)
        return;
    FMarcado = _AValor;
    Mudou();
}

TControlePagina::TControlePagina(TDonoComponentes& _ADono, std::string _ANome, std::vector<std::string> _APaginas,
                                 int _APadrao)
    : TControle(_ADono, std::move(_ANome), TTipoControle::Pagina), FPaginas(std::move(_APaginas)), FIndice(_APadrao) {}

void TControlePagina::DefinirIndice(int _AIndice) {
    // Only an index among the pages that differs from the current one is taken. With three pages,
    // 3 and -1 are both ignored silently.
    if (_AIndice < 0 || _AIndice >= static_cast<int>(FPaginas.size()) || _AIndice == FIndice)
        return;
    FIndice = _AIndice;
    Mudou();
}

TControleListaSuspensa::TControleListaSuspensa(TDonoComponentes& _ADono, std::string _ANome)
    : TControle(_ADono, std::move(_ANome), TTipoControle::ListaSuspensa) {}

TControleCaixaLista::TControleCaixaLista(TDonoComponentes& _ADono, std::string _ANome)
    : TControle(_ADono, std::move(_ANome), TTipoControle::CaixaLista) {}

TControleGrupoOpcoes::TControleGrupoOpcoes(TDonoComponentes& _ADono, std::string _ANome)
    : TControle(_ADono, std::move(_ANome), TTipoControle::GrupoOpcoes) {}

// Linear, case-insensitive search. The first matching name wins, and nullptr comes back when none
// matches.
TControle* TDonoComponentes::AcharControle(std::string_view _ANome) const {
    for (TControle* c : FControles)
        if (IgualSemCaixa(c->Nome(), _ANome))
            return c;
    return nullptr;
}
