/*
 * Works out, at construction, who logged in and whether they may enter and administer. It reads
 * the server's current user and accepts SYSDBA as valid and administrator with no more queries.
 * For anyone else it finds the product user's code and counts the user's membership in the
 * 'Administrador' group. PegarDireito later reads one right by code and key. Every query goes
 * through Consultar, which turns a missing table into no result and any other Firebird failure
 * into EErro.
 */
#include "quadrel/modulos/nDMDireitoUsuario.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "quadrel/modulos/ConsultaFb.h"

namespace {

const char* const cSqlLogin = "select current_user from rdb$database";
const char* const cSqlCodigo = "select CODIGOUSUARIO from USUARIOLOGIN where upper(LOGINUSUARIO) = upper(?)";
const char* const cSqlAdministrador =
    "select count(*) from USUARIOGRUPOUSU U join GRUPOUSUARIO G on G.CODIGOGRUPOUSUARIO = U.CODIGOGRUPOUSUARIO "
    "where G.DESCRGRUPOUSUARIO = 'Administrador' and U.CODIGOUSUARIO = ?";
const char* const cSqlDireito = "select NIVELDIREITO from DIREITOUSUARIO where CODIGOUSUARIO = ? and CHAVEDIREITO = ?";

} // namespace

TnDMDireitoUsuario::TnDMDireitoUsuario(Firebird::IAttachment* _AConexao) : FConexao(_AConexao) {
    // Trimmed before the comparison with "SYSDBA".
    FLogin = Aparar(Consultar(cSqlLogin).value_or(""));
    if (FLogin == "SYSDBA") {
        FLoginValido = FAdministrador = true;
        return;
    }
    // No matching row and a missing USUARIOLOGIN table both leave the code empty, and that alone
    // makes the login invalid.
    FCodigoUsuario = Consultar(cSqlCodigo, {FLogin});
    FLoginValido = FCodigoUsuario.has_value();
    if (FLoginValido)
        FAdministrador = Consultar(cSqlAdministrador, {*FCodigoUsuario}).value_or("0") != "0";
}

std::string TnDMDireitoUsuario::PegarDireito(const std::string& _AChave) {
    // Without a code, which is the case for SYSDBA or an unknown login, no query is made and the
    // right is empty.
    if (!FCodigoUsuario)
        return {};
    return Consultar(cSqlDireito, {*FCodigoUsuario, _AChave}).value_or("");
}

std::optional<std::string> TnDMDireitoUsuario::Consultar(const char* _ASql,
                                                         const std::vector<std::string>& _AParametros) {
    try {
        return ConsultarTextoFb(FCliente, FConexao, _ASql, _AParametros);
    } catch (const Firebird::FbException& erro) {
        if (ErroTabelaDesconhecidaFb(erro))
            return std::nullopt;
        throw EErro(FCliente.TextoErro(erro));
    }
}
