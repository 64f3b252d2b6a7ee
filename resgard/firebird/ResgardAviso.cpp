#include "resgard/firebird/ResgardAviso.h"

#include "common/EErro.h"
#include "common/firebird/TextoConexao.h"
#include "platform/CodigoPagina.h"
#include "resgard/firebird/ComandoFirebird.h"

#include <algorithm>
#include <optional>

using namespace Firebird;

namespace {

const char* const cSqlUltimoNumero = "select max(NUMERODVLAVISO) from DVLAVISO where TIPODVLAVISO = 'I'";
const char* const cSqlAviso = "insert into DVLAVISO(TIPODVLAVISO,NUMERODVLAVISO,DATAHORA,ASSUNTO,TEXTOAVISO,"
                              "CODIGOUSUARIO,NUMEROATENDIMENTO) values('I',?,?,?,?,0,null)";
const char* const cSqlDestinatarios =
    "insert into DVLAVISODESTIN select 'I', ? , CODIGOUSUARIO, ?  from usuariogrupousu U  join grupousuario G  on "
    "G.CODIGOGRUPOUSUARIO = U.CODIGOGRUPOUSUARIO  where G.DESCRGRUPOUSUARIO = 'Administrador' ";
// 1 when the database's default character set is NONE (or none is declared).
const char* const cSqlBaseNone = "select count(*) from RDB$DATABASE where RDB$CHARACTER_SET_NAME is null or "
                                 "trim(RDB$CHARACTER_SET_NAME) = 'NONE'";

// How many characters a CHAR or VARCHAR column of DVLAVISO holds; NULL for a BLOB (no limit).
std::string SqlTamanhoColuna(const char* _AColuna) {
    return std::string("select max(coalesce(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH)) from RDB$RELATION_FIELDS R "
                       "join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = "
                       "'DVLAVISO' and R.RDB$FIELD_NAME = '") +
           _AColuna + "' and F.RDB$FIELD_TYPE in (14, 37)";
}

std::optional<size_t> TamanhoColuna(TClienteFirebird& _ACliente, IAttachment* _AConexao, const char* _AColuna) {
    const std::optional<ISC_LONG> tamanho =
        ConsultarInteiroFb(_ACliente, _AConexao, SqlTamanhoColuna(_AColuna).c_str());
    if (!tamanho || *tamanho <= 0)
        return std::nullopt;
    return static_cast<size_t>(*tamanho);
}

} // namespace

std::string TResgardAviso::AjustarTexto(const std::string& _ATexto, size_t _AMaximo) {
    const std::u32string texto = plataforma::Utf8ParaUtf32(_ATexto);
    if (texto.size() <= _AMaximo)
        return _ATexto;
    // The marker's length depends on the number it shows: settle the number first.
    size_t cortados = texto.size() - _AMaximo;
    std::string marca;
    for (int rodada = 0; rodada < 4; ++rodada) {
        marca = "\r\n[... " + std::to_string(cortados) + " caracteres omitidos ...]\r\n";
        const size_t novo = std::min(texto.size(), texto.size() - _AMaximo + marca.size());
        if (novo == cortados)
            break;
        cortados = novo;
    }
    if (marca.size() >= _AMaximo)
        return plataforma::Utf32ParaUtf8(texto.substr(0, _AMaximo));
    const size_t ficam = _AMaximo - marca.size();
    const size_t inicio = ficam / 2;
    const size_t fim = ficam - inicio;
    return plataforma::Utf32ParaUtf8(texto.substr(0, inicio)) + marca +
           plataforma::Utf32ParaUtf8(texto.substr(texto.size() - fim));
}

// Each statement commits on its own: a notice whose recipients fail stays without them.
void TResgardAviso::GravarErro(const std::string& _AServidor, const std::string& _APorta, const std::string& _ADataBase,
                               const std::string& _AUsername, const std::string& _APassword,
                               const std::string& _ATitulo, const std::string& _AMensagem) {
    TClienteFirebird cliente;
    try {
        const std::string conexaoTexto = TextoConexaoFirebird(_AServidor, _APorta, _ADataBase);
        std::optional<TFb<IAttachment>> conexao;
        conexao.emplace(ConectarFb(cliente, conexaoTexto, _AUsername, _APassword));
        // A database without a character set gets the bytes of Windows-1252, as the product's own clients
        // write them there; the connection then hands every text over unconverted.
        const bool none = ConsultarInteiroFb(cliente, (*conexao).Get(), cSqlBaseNone).value_or(0) != 0;
        if (none) {
            (*conexao)->detach(cliente.St());
            (*conexao).Soltar();
            conexao.reset();
            conexao.emplace(ConectarFb(cliente, conexaoTexto, _AUsername, _APassword, "NONE"));
        }
        IAttachment* c = (*conexao).Get();
        // A text longer than a VARCHAR column keeps its beginning and its end.
        std::string titulo = _ATitulo, mensagem = _AMensagem;
        if (const auto maximo = TamanhoColuna(cliente, c, "ASSUNTO"))
            titulo = AjustarTexto(titulo, *maximo);
        if (const auto maximo = TamanhoColuna(cliente, c, "TEXTOAVISO"))
            mensagem = AjustarTexto(mensagem, *maximo);
        if (none) {
            titulo = plataforma::Utf8ParaAnsi(titulo);
            mensagem = plataforma::Utf8ParaAnsi(mensagem);
        }
        const unsigned conjunto = none ? cConjuntoNoneFb : cConjuntoUtf8Fb;
        const ISC_LONG numero = ConsultarInteiroFb(cliente, c, cSqlUltimoNumero).value_or(0) + 1;
        ExecutarConfirmandoFb(cliente, c, cSqlAviso,
                              {TParametroFb::DeInteiro(numero), TParametroFb::DeDataHora(AgoraFb(cliente.Util())),
                               TParametroFb::DeTexto(titulo), TParametroFb::DeTexto(mensagem)},
                              conjunto);
        // The recipients' date is the zero of the date-time scale: 30 December 1899, midnight.
        ExecutarConfirmandoFb(
            cliente, c, cSqlDestinatarios,
            {TParametroFb::DeInteiro(numero), TParametroFb::DeDataHora(DataHoraFb(cliente.Util(), 1899, 12, 30))});
        (*conexao)->detach(cliente.St());
        (*conexao).Soltar();
    } catch (const FbException& erro) {
        throw EErro(cliente.TextoErro(erro));
    }
}
