#include "resgard/firebird/ResgardAviso.h"

#include "common/EErro.h"
#include "resgard/firebird/ComandoFirebird.h"

using namespace Firebird;

namespace {

const char* const cSqlUltimoNumero = "select max(NUMERODVLAVISO) from DVLAVISO where TIPODVLAVISO = 'I'";
const char* const cSqlAviso = "insert into DVLAVISO(TIPODVLAVISO,NUMERODVLAVISO,DATAHORA,ASSUNTO,TEXTOAVISO,"
                              "CODIGOUSUARIO,NUMEROATENDIMENTO) values('I',?,?,?,?,0,null)";
const char* const cSqlDestinatarios =
    "insert into DVLAVISODESTIN select 'I', ? , CODIGOUSUARIO, ?  from usuariogrupousu U  join grupousuario G  on "
    "G.CODIGOGRUPOUSUARIO = U.CODIGOGRUPOUSUARIO  where G.DESCRGRUPOUSUARIO = 'Administrador' ";

} // namespace

std::string TResgardAviso::TextoConexao(const std::string& _AServidor, const std::string& _APorta,
                                        const std::string& _ADataBase) {
    if (_AServidor.empty())
        return _ADataBase;
    if (_APorta.empty())
        return _AServidor + ":" + _ADataBase;
    return _AServidor + "/" + _APorta + ":" + _ADataBase;
}

// Each statement commits on its own: a notice whose recipients fail stays without them.
void TResgardAviso::GravarErro(const std::string& _AServidor, const std::string& _APorta, const std::string& _ADataBase,
                               const std::string& _AUsername, const std::string& _APassword,
                               const std::string& _ATitulo, const std::string& _AMensagem) {
    TClienteFirebird cliente;
    try {
        TFb<IAttachment> conexao(
            ConectarFb(cliente, TextoConexao(_AServidor, _APorta, _ADataBase), _AUsername, _APassword));
        const ISC_LONG numero = ConsultarInteiroFb(cliente, conexao.Get(), cSqlUltimoNumero).value_or(0) + 1;
        ExecutarConfirmandoFb(cliente, conexao.Get(), cSqlAviso,
                              {TParametroFb::DeInteiro(numero), TParametroFb::DeDataHora(AgoraFb(cliente.Util())),
                               TParametroFb::DeTexto(_ATitulo), TParametroFb::DeTexto(_AMensagem)});
        // The recipients' date is the zero of the date-time scale: 30 December 1899, midnight.
        ExecutarConfirmandoFb(
            cliente, conexao.Get(), cSqlDestinatarios,
            {TParametroFb::DeInteiro(numero), TParametroFb::DeDataHora(DataHoraFb(cliente.Util(), 1899, 12, 30))});
        conexao->detach(cliente.St());
        conexao.Soltar();
    } catch (const FbException& erro) {
        throw EErro(cliente.TextoErro(erro));
    }
}
