#pragma once

// Named settings ("controls") of an owner: the job window or one database entry. A control's name is its
// key in the job file; the owner keeps its controls in the order of its file keys. Changing a value
// through a setter tells the owner, which runs the handler that the window would run.

#include <string>
#include <string_view>
#include <vector>

enum class TTipoControle { Texto, TextoMascarado, Linhas, Marca, Pagina, ListaSuspensa, CaixaLista, GrupoOpcoes };

class TDonoComponentes;

class TControle {
public:
    TControle(TDonoComponentes& _ADono, std::string _ANome, TTipoControle _ATipo);
    virtual ~TControle() = default;
    TControle(const TControle&) = delete;
    TControle& operator=(const TControle&) = delete;

    const std::string& Nome() const { return FNome; }
    TTipoControle Tipo() const { return FTipo; }
    TDonoComponentes& Dono() const { return FDono; }

    bool Habilitado() const { return FHabilitado; }
    void DefinirHabilitado(bool _AValor);
    // A read-only text field is skipped when a file is loaded.
    bool SomenteLeitura() const { return FSomenteLeitura; }
    void DefinirSomenteLeitura(bool _AValor) { FSomenteLeitura = _AValor; }

    // What the window shows beside the control.
    std::string Legenda;
    std::string Dica;

protected:
    void Mudou();

private:
    TDonoComponentes& FDono;
    std::string FNome;
    TTipoControle FTipo;
    bool FHabilitado = true;
    bool FSomenteLeitura = false;
};

// Edit field; masked text shows FCaracterSenha in place of each character.
class TControleTexto : public TControle {
public:
    TControleTexto(TDonoComponentes& _ADono, std::string _ANome, std::string _APadrao, bool _AMascarado = false);
    const std::string& Texto() const { return FTexto; }
    void DefinirTexto(const std::string& _ATexto);
    char CaracterSenha() const { return Tipo() == TTipoControle::TextoMascarado ? '*' : '\0'; }

private:
    std::string FTexto;
};

// Multi-line memo without word wrap.
class TControleLinhas : public TControle {
public:
    TControleLinhas(TDonoComponentes& _ADono, std::string _ANome, std::vector<std::string> _APadrao);
    const std::vector<std::string>& Linhas() const { return FLinhas; }
    void DefinirLinhas(std::vector<std::string> _ALinhas);
    // The lines joined by CR LF, each followed by one, as a memo gives its text.
    std::string Texto() const;
    // Splits at CR LF, CR or LF; a last empty line does not count.
    void DefinirTexto(std::string_view _ATexto);
    void DefinirLinha(size_t _AIndice, const std::string& _ALinha);
    void ApagarLinha(size_t _AIndice);

private:
    std::vector<std::string> FLinhas;
};

// Check box.
class TControleMarca : public TControle {
public:
    TControleMarca(TDonoComponentes& _ADono, std::string _ANome, bool _APadrao);
    bool Marcado() const { return FMarcado; }
    void DefinirMarcado(bool _AValor);

private:
    bool FMarcado;
};

// Tab control: the index of the visible tab among its pages.
class TControlePagina : public TControle {
public:
    TControlePagina(TDonoComponentes& _ADono, std::string _ANome, std::vector<std::string> _APaginas, int _APadrao);
    int Indice() const { return FIndice; }
    // An index outside the pages is ignored.
    void DefinirIndice(int _AIndice);
    const std::vector<std::string>& Paginas() const { return FPaginas; }

private:
    std::vector<std::string> FPaginas;
    int FIndice;
};

// Drop-down list: items, selected index and text.
class TControleListaSuspensa : public TControle {
public:
    TControleListaSuspensa(TDonoComponentes& _ADono, std::string _ANome);
    std::vector<std::string> Itens;
    int IndiceItem = -1;
    std::string Texto;
};

// List box: items.
class TControleCaixaLista : public TControle {
public:
    TControleCaixaLista(TDonoComponentes& _ADono, std::string _ANome);
    std::vector<std::string> Itens;
};

// Radio group: the selected index.
class TControleGrupoOpcoes : public TControle {
public:
    TControleGrupoOpcoes(TDonoComponentes& _ADono, std::string _ANome);
    int Indice = -1;
};

class TDonoComponentes {
public:
    virtual ~TDonoComponentes() = default;
    TDonoComponentes(const TDonoComponentes&) = delete;
    TDonoComponentes& operator=(const TDonoComponentes&) = delete;
    // The owner's component name: the section of the file its controls are stored in.
    virtual std::string NomeComponente() const = 0;
    // The named controls, in the order of the owner's file keys.
    const std::vector<TControle*>& Controles() const { return FControles; }
    TControle* AcharControle(std::string_view _ANome) const;

protected:
    TDonoComponentes() = default;
    // The handler of a change of value of one control.
    virtual void ControleMudou(TControle& _AControle) = 0;
    // A control was enabled or disabled (the window shows it; the job does not change).
    virtual void HabilitacaoMudou(TControle&) {}

private:
    friend class TControle;
    std::vector<TControle*> FControles;
};
