// The job's settings by their controls' names: show them all, set one, type a password without echo.

#include "resgard/console/TabelaComandos.h"

#include "common/Texto.h"
#include "resgard/console/ErroComando.h"
#include "resgard/console/SenhaConsole.h"
#include "resgard/core/Resgard_U.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

// Shown for a masked setting that holds text; an empty one shows (vazia) instead.
constexpr const char* cSenhaMostrada = "********";

// The window's caption without its accelerator marks and its closing colon.
std::string Legenda(const TControle& _AControle) {
    std::string texto;
    const std::string& legenda = _AControle.Legenda;
    for (size_t i = 0; i < legenda.size(); ++i) {
        // An & followed by another character is dropped and that character kept, so "&Destino:"
        // gives "Destino" and "&&" gives one "&"; a lone trailing & stays.
        if (legenda[i] == '&' && i + 1 < legenda.size())
            ++i;
        texto += legenda[i];
    }
    if (!texto.empty() && texto.back() == ':')
        texto.pop_back();
    return texto;
}

std::string Cabecalho(const TControle& _AControle) {
    std::string cabecalho = "  " + _AControle.Nome();
    // The name is padded with spaces to 26 characters, always with at least one space after it: "
    // EditDestino" (13 characters) grows to 26, while a 30-character start gets a single space.
    cabecalho.resize(std::max<size_t>(cabecalho.size() + 1, 26), ' ');
    std::string legenda = Legenda(_AControle);
    // A page control shows aba visível in place of its caption; a disabled control adds
    // desabilitado, so a disabled one with no caption reads (desabilitado):.
    if (_AControle.Tipo() == TTipoControle::Pagina)
        legenda = "aba visível";
    if (!_AControle.Habilitado())
        legenda += legenda.empty() ? "desabilitado" : ", desabilitado";
    return cabecalho + (legenda.empty() ? "" : "(" + legenda + ")") + ":";
}

// One setting as the window shows it; passwords only as whether there is one.
void MostrarControle(std::ostream& _ASaida, const TControle& _AControle) {
    _ASaida << Cabecalho(_AControle);
    switch (_AControle.Tipo()) {
    case TTipoControle::Linhas:
        _ASaida << "\n";
        for (const std::string& linha : static_cast<const TControleLinhas&>(_AControle).Linhas())
            _ASaida << "      " << linha << "\n";
        break;
    case TTipoControle::TextoMascarado:
        _ASaida << " " << (static_cast<const TControleTexto&>(_AControle).Texto().empty() ? "(vazia)" : cSenhaMostrada)
                << "\n";
        break;
    case TTipoControle::Texto:
        _ASaida << " " << static_cast<const TControleTexto&>(_AControle).Texto() << "\n";
        break;
    case TTipoControle::Marca:
        _ASaida << " " << (static_cast<const TControleMarca&>(_AControle).Marcado() ? "1" : "0") << "\n";
        break;
    case TTipoControle::Pagina: {
        const auto& pagina = static_cast<const TControlePagina&>(_AControle);
        // The index is printed with the trimmed title of that page; at() throws if the index lies
        // outside the titles.
        _ASaida << " " << pagina.Indice() << " (" << Aparar(pagina.Paginas().at(static_cast<size_t>(pagina.Indice())))
                << ")\n";
        break;
    }
    // Other kinds show only the header.
    default:
        _ASaida << "\n";
    }
}

// A setting of the job that the user may change now, as in the window.
TControle& ControleEditavel(TnfrmBackup& _AJob, const std::string& _ANome) {
    // An empty name, as after a bare d or s, gets its own message pointing to m.
    if (_ANome.empty())
        throw EErroComando("Falta o nome da configuração. O comando m mostra os nomes.");
    TControle* controle = _AJob.AcharControle(_ANome);
    if (controle == nullptr)
        throw EErroComando("Configuração desconhecida: \"" + _ANome + "\". O comando m mostra os nomes.");
    // Disabled controls are refused, just as the window keeps them from being edited.
    if (!controle->Habilitado())
        throw EErroComando(
            controle->Nome() +
            " está desabilitado, como na janela: os campos do FTP valem com CheckBoxCopiarServidor ligado.");
    return *controle;
}

// "1"/"0" (any whole number other than 0 is on, as in the job file) or a yes/no word.
bool ValorMarca(const std::string& _ANome, const std::string& _AValor) {
    const std::string valor = MinusculasAscii(_AValor);
    for (const char* sim : {"s", "sim", "y", "yes"})
        if (valor == sim)
            return true;
    for (const char* nao : {"n", "nao", "não", "no"})
        if (valor == nao)
            return false;
    long numero = 0;
    char resto = 0;
    // %ld%c matching one item means a whole number with nothing after it: "2" is on and "0" off,
    // while "1x" or an empty value falls through to the error.
    if (std::sscanf(valor.c_str(), "%ld%c", &numero, &resto) == 1)
        return numero != 0;
    throw EErroComando("Valor inválido para " + _ANome + ": use 1 (ligado) ou 0 (desligado).");
}

int ValorPagina(const TControlePagina& _APagina, const std::string& _AValor) {
    for (size_t i = 0; i < _APagina.Paginas().size(); ++i)
        if (IgualSemCaixa(Aparar(_APagina.Paginas()[i]), _AValor) || _AValor == std::to_string(i))
            return static_cast<int>(i);
    throw EErroComando("Valor inválido para " + _APagina.Nome() + ": use 0 (FTP) ou 1 (Email).");
}

// The lines that follow the command, up to one that holds only "." (or the end of input).
std::vector<std::string> LerLinhas(TContextoComando& _AContexto, const std::string& _ANome) {
    // std::endl flushes the prompt so it shows before reading starts.
    _AContexto.Saida << "Linhas de " << _ANome << ", uma por linha; termine com uma linha só com \".\":" << std::endl;
    std::vector<std::string> linhas;
    while (const auto linha = _AContexto.Leitor.LerLinha()) {
        // Only the check trims; stored lines keep their spaces. End of input also stops the loop,
        // keeping the lines read so far.
        if (Aparar(*linha) == ".")
            break;
        linhas.push_back(*linha);
    }
    return linhas;
}

void Mostrar(TContextoComando& _AContexto, const std::string&) {
    TnfrmBackup& job = _AContexto.Job;
    _AContexto.Saida << "Trabalho " << job.FNomeArquivo << (job.FChanged ? " (alterado, não gravado)" : "") << "\n";
    // Controls in Controles() order, then the database entries.
    for (const TControle* controle : job.Controles())
        MostrarControle(_AContexto.Saida, *controle);
    MostrarBases(_AContexto);
    _AContexto.Saida << std::flush;
}

void Definir(TContextoComando& _AContexto, const std::string& _AArgumentos) {
    // The name runs to the first space or tab; the trimmed rest is the value, empty when nothing
    // follows.
    const size_t espaco = _AArgumentos.find_first_of(" \t");
    TControle& controle = ControleEditavel(_AContexto.Job, _AArgumentos.substr(0, espaco));
    const std::string valor = espaco == std::string::npos ? std::string() : Aparar(_AArgumentos.substr(espaco));
    switch (controle.Tipo()) {
    case TTipoControle::TextoMascarado:
        // Passwords are never set from the argument text; s reads them without echo.
        throw EErroComando(controle.Nome() + " é uma senha: digite-a sem eco com o comando s " + controle.Nome() + ".");
    case TTipoControle::Texto:
        static_cast<TControleTexto&>(controle).DefinirTexto(valor);
        break;
    case TTipoControle::Linhas:
        // A given value becomes the single line; with no value the following input lines are read,
        // so a lone "." right away empties the setting.
        static_cast<TControleLinhas&>(controle).DefinirLinhas(valor.empty() ? LerLinhas(_AContexto, controle.Nome())
                                                                            : std::vector<std::string>{valor});
        break;
    case TTipoControle::Marca:
        // An empty value is neither a word nor a number, so it is refused.
        static_cast<TControleMarca&>(controle).DefinirMarcado(ValorMarca(controle.Nome(), valor));
        break;
    case TTipoControle::Pagina: {
        auto& pagina = static_cast<TControlePagina&>(controle);
        pagina.DefinirIndice(ValorPagina(pagina, valor));
        break;
    }
    default:
        throw EErroComando(controle.Nome() + " não pode ser mudado pelo console.");
    }
    // The control is shown back with its new value.
    MostrarControle(_AContexto.Saida, controle);
}

void Senha(TContextoComando& _AContexto, const std::string& _AArgumentos) {
    // The whole argument is the name, with no value part after it.
    TControle& controle = ControleEditavel(_AContexto.Job, _AArgumentos);
    if (controle.Tipo() != TTipoControle::TextoMascarado)
        throw EErroComando(controle.Nome() + " não é uma senha: use o comando d.");
    const std::string senha = LerSenhaConsole(_AContexto.Leitor, _AContexto.Saida, "Senha de " + controle.Nome());
    static_cast<TControleTexto&>(controle).DefinirTexto(senha);
    MostrarControle(_AContexto.Saida, controle);
}

} // namespace

// s is the only way to set a masked field, since d refuses them.
std::vector<TComandoConsole> ComandosConfiguracao() {
    return {
        {"m", "", "mostrar", "mostra as configurações e as bases de dados (senhas mascaradas)", Mostrar},
        {"d", "NOME [VALOR]", "definir",
         "muda a configuração NOME (o nome do controle, como EditDestino); para as de várias linhas, sem VALOR, "
         "lê as linhas seguintes até uma linha só com \".\"; marcas: 1 ou 0",
         Definir, true},
        {"s", "NOME", "senha",
         "pede a senha NOME (EditSenhaZip, EditSenhaServidor, EditEmailSenha) sem eco, duas vezes no terminal", Senha,
         true},
    };
}
