/*
 * Joins the three command groups into one table, built on first use, and finds a command in it by
 * name without regard to case. It formats the help line and the command list within 80 columns. It
 * also runs one input line: it splits off the command name and checks the arguments against
 * whether the command takes any. Then it runs the command inside ExecutarComTratamento and marks
 * the context edited when an editing command left the job changed.
 */
#include "resgard/console/TabelaComandos.h"

#include "common/Texto.h"
#include "resgard/console/ErroComando.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/run/Inicializacao.h"

#include <algorithm>
#include <ostream>

const std::vector<TComandoConsole>& ComandosConsole() {
    // Built once as a function-local static; each group function returns a fresh vector, so its
    // commands can be moved out. The order is execution, then configuration, then database
    // commands.
    static const std::vector<TComandoConsole> comandos = [] {
        std::vector<TComandoConsole> todos;
        for (auto grupo : {ComandosExecucao, ComandosConfiguracao, ComandosBases})
            for (TComandoConsole& comando : grupo())
                todos.push_back(std::move(comando));
        return todos;
    }();
    return comandos;
}

// A linear search where the first match wins, so of two commands with the same name only the
// earlier one can be reached.
const TComandoConsole* AcharComando(std::string_view _ANome) {
    for (const TComandoConsole& comando : ComandosConsole())
        if (IgualSemCaixa(comando.Nome, _ANome))
            return &comando;
    return nullptr;
}

namespace {

constexpr size_t cColunas = 80;

// Pieces of text (words, or "i = iniciar o backup,") set one after another with a blank between them, in lines
// of at most cColunas characters; the first line begins at column _AColuna, the next ones are indented by
// _ARecuo blanks.
std::string Quebrar(const std::vector<std::string>& _APedacos, size_t _ARecuo, size_t _AColuna) {
    std::string resultado;
    size_t coluna = _AColuna;
    bool inicioLinha = true;
    for (const std::string& pedaco : _APedacos) {
        const size_t largura = ContarCaracteres(pedaco);
        // The wrap test is skipped at the start of a line, so a piece wider than the line still
        // goes on a line of its own. Example: at column 75, a 5-character piece needs 75 + 1 + 5 =
        // 81 > 80 and moves to a new line indented by _ARecuo.
        if (!inicioLinha && coluna + 1 + largura > cColunas) {
            resultado.append(1, '\n').append(_ARecuo, ' ');
            coluna = _ARecuo;
            inicioLinha = true;
        }
        if (!inicioLinha) {
            resultado += ' ';
            ++coluna;
        }
        resultado += pedaco;
        coluna += largura;
        inicioLinha = false;
    }
    return resultado;
}

std::vector<std::string> Palavras(const std::string& _ATexto) {
    std::vector<std::string> palavras;
    size_t inicio = 0;
    // Using <= lets the last word, which has no blank after it, be taken. For "ab  c" this gives
    // "ab", an empty piece that is skipped, then "c", and the loop stops once inicio passes the
    // size.
    while (inicio <= _ATexto.size()) {
        const size_t fim = std::min(_ATexto.find(' ', inicio), _ATexto.size());
        if (fim > inicio)
            palavras.push_back(_ATexto.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    return palavras;
}

} // namespace

std::string LinhaComandos() {
    const auto& comandos = ComandosConsole();
    std::vector<std::string> itens;
    // Every item except the last gets a trailing comma.
    for (size_t i = 0; i < comandos.size(); ++i)
        itens.push_back(comandos[i].Nome + " = " + comandos[i].Resumo + (i + 1 < comandos.size() ? "," : ""));
    // 10 is the width of "Comandos: ", so continuation lines line up under the first command.
    return "Comandos: " + Quebrar(itens, 10, 10);
}

std::string ListaComandos() {
    constexpr size_t cRecuo = 22;
    std::string lista;
    for (const TComandoConsole& comando : ComandosConsole()) {
        std::string uso = "  " + comando.Nome + (comando.Sintaxe.empty() ? "" : " " + comando.Sintaxe);
        // Pads the usage to column 22, or adds two blanks when it is already longer, so the
        // description starts at column uso.size().
        uso.resize(std::max(uso.size() + 2, cRecuo), ' ');
        lista += uso + Quebrar(Palavras(comando.Descricao), cRecuo, uso.size()) + "\n";
    }
    return lista;
}

void ExecutarLinhaComando(TContextoComando& _AContexto, const std::string& _ALinha) {
    const std::string linha = Aparar(_ALinha);
    // Only a blank or a tab ends the command name; with neither, substr(0, npos) takes the whole
    // line as the name.
    const size_t espaco = linha.find_first_of(" \t");
    const std::string nome = linha.substr(0, espaco);
    const std::string argumentos = espaco == std::string::npos ? std::string() : Aparar(linha.substr(espaco));
    const TComandoConsole* comando = AcharComando(nome);
    // A command whose Sintaxe is empty refuses any arguments; that case and an unknown name only
    // print the help line and run nothing.
    if (comando == nullptr || (comando->Sintaxe.empty() && !argumentos.empty())) {
        _AContexto.Saida << LinhaComandos() << std::endl;
        return;
    }
    ExecutarComTratamento(_AContexto.Job, [&] {
        try {
            comando->Executar(_AContexto, argumentos);
            // Editado is set only by a command marked Edita that left FChanged set; other commands
            // never clear it.
            if (comando->Edita && _AContexto.Job.FChanged)
                _AContexto.Editado = true;
        } catch (const EErroComando& erro) {
            // Caught inside the handled block, so a mistyped command goes to the error stream and
            // never reaches ExecutarComTratamento's handling.
            _AContexto.Erro << erro.what() << std::endl;
        }
    });
}
