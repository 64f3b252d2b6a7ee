// The database entries: add, remove, change a field, type the password without echo. Entries are numbered from
// 1 in backup order (the job file's fb_0 is entry 1).

#include "resgard/console/TabelaComandos.h"

#include "common/Texto.h"
#include "resgard/console/ErroComando.h"
#include "resgard/console/SenhaConsole.h"
#include "resgard/core/Resgard_U.h"

#include <cstdio>
#include <ostream>

namespace {

// A set password is shown as this fixed mask, so the listing reveals neither it nor its length.
constexpr const char* cSenhaMostrada = "********";

// Prints one line: the number, then each control as Nome=valor in Controles() order. Every control
// other than EditSenha is read as a text control, so an entry must hold no other kind.
void MostrarEntrada(std::ostream& _ASaida, size_t _ANumero, const TfraFbBase& _AEntrada) {
    _ASaida << "  " << _ANumero;
    for (const TControle* campo : _AEntrada.Controles()) {
        _ASaida << "  " << campo->Nome() << "=";
        if (campo == &_AEntrada.EditSenha)
            _ASaida << (_AEntrada.Senha().empty() ? "" : cSenhaMostrada);
        else
            _ASaida << static_cast<const TControleTexto*>(campo)->Texto();
    }
    _ASaida << "\n";
}

// The entry that the first word of the arguments numbers; the rest of them in _AResto.
TfraFbBase& Entrada(TnfrmBackup& _AJob, const std::string& _AArgumentos, size_t& _ANumero, std::string* _AResto) {
    const size_t espaco = _AArgumentos.find_first_of(" \t");
    const std::string numero = _AArgumentos.substr(0, espaco);
    unsigned long valor = 0;
    char sobra = 0;
    // %lu%c matching exactly one item means the word is all number: "2x" matches two items and is
    // refused, and an empty word matches none. With three entries, "0" or "4" gives the message
    // ending in 3 bases.
    if (std::sscanf(numero.c_str(), "%lu%c", &valor, &sobra) != 1 || valor < 1 || valor > _AJob.Entradas().size())
        throw EErroComando("Não há a base \"" + numero + "\": o trabalho tem " +
                           std::to_string(_AJob.Entradas().size()) +
                           (_AJob.Entradas().size() == 1 ? " base" : " bases") + ", numeradas a partir de 1.");
    if (_AResto != nullptr)
        *_AResto = espaco == std::string::npos ? std::string() : Aparar(_AArgumentos.substr(espaco));
    _ANumero = valor;
    // Entry N sits at index N - 1.
    return *_AJob.Entradas()[valor - 1];
}

void Adicionar(TContextoComando& _AContexto, const std::string&) {
    _AContexto.Job.ButtonAddClick();
    // The new entry is taken as the last one, numbered by the new count.
    MostrarEntrada(_AContexto.Saida, _AContexto.Job.Entradas().size(), *_AContexto.Job.Entradas().back());
    _AContexto.Saida << std::flush;
}

void Remover(TContextoComando& _AContexto, const std::string& _AArgumentos) {
    size_t numero = 0;
    TfraFbBase& entrada = Entrada(_AContexto.Job, _AArgumentos, numero, nullptr);
    // Numbers come from position, so after removing entry 2 the former entry 3 becomes 2.
    _AContexto.Job.ButtonDelClick(&entrada);
    _AContexto.Saida << "Base " << numero << " removida." << std::endl;
}

void Mudar(TContextoComando& _AContexto, const std::string& _AArgumentos) {
    size_t numero = 0;
    std::string resto;
    TfraFbBase& entrada = Entrada(_AContexto.Job, _AArgumentos, numero, &resto);
    const size_t espaco = resto.find_first_of(" \t");
    const std::string nome = resto.substr(0, espaco);
    // An empty name skips the lookup and ends in the unknown-field message.
    TControle* campo = nome.empty() ? nullptr : entrada.AcharControle(nome);
    if (campo == nullptr)
        throw EErroComando("Campo desconhecido: \"" + nome + "\". Use EditServidor, EditPorta, EditBase ou EditUser.");
    // Refused here so the password is never given as an argument; bs reads it without echo.
    if (campo == &entrada.EditSenha)
        throw EErroComando("EditSenha é uma senha: digite-a sem eco com o comando bs " + std::to_string(numero) + ".");
    // The value is what follows the field name, trimmed, or empty when nothing follows: "2
    // EditPorta 3051" sets EditPorta of entry 2 to 3051.
    static_cast<TControleTexto*>(campo)->DefinirTexto(espaco == std::string::npos ? std::string()
                                                                                  : Aparar(resto.substr(espaco)));
    MostrarEntrada(_AContexto.Saida, numero, entrada);
    _AContexto.Saida << std::flush;
}

void Senha(TContextoComando& _AContexto, const std::string& _AArgumentos) {
    size_t numero = 0;
    TfraFbBase& entrada = Entrada(_AContexto.Job, _AArgumentos, numero, nullptr);
    const std::string senha =
        LerSenhaConsole(_AContexto.Leitor, _AContexto.Saida, "Senha da base " + std::to_string(numero));
    // As typing into the field: the hidden copy goes, the field holds the password until the job is saved.
    entrada.EditSenha.DefinirTexto(senha);
    MostrarEntrada(_AContexto.Saida, numero, entrada);
    _AContexto.Saida << std::flush;
}

} // namespace

// The m command also calls this, after the controls: the count, then one line per entry numbered
// from 1.
void MostrarBases(TContextoComando& _AContexto) {
    const auto& entradas = _AContexto.Job.Entradas();
    _AContexto.Saida << "Bases de dados (" << entradas.size() << "):\n";
    for (size_t i = 0; i < entradas.size(); ++i)
        MostrarEntrada(_AContexto.Saida, i + 1, *entradas[i]);
}

// bd names only the four text fields, because Mudar turns EditSenha away to bs.
std::vector<TComandoConsole> ComandosBases() {
    return {
        {"ba", "", "adicionar base", "adiciona uma base de dados com os valores padrão (botão Adicionar)", Adicionar,
         true},
        {"br", "N", "remover base", "remove a base N (botão Deletar)", Remover, true},
        {"bd", "N CAMPO [VALOR]", "mudar base",
         "muda o campo CAMPO da base N: EditServidor, EditPorta, EditBase ou EditUser (sem VALOR, vazio)", Mudar, true},
        {"bs", "N", "senha da base", "pede a senha da base N sem eco, duas vezes no terminal", Senha, true},
    };
}
