#pragma once

// A product database on the tests' Firebird server, with the group tables, the executor's rights tables (the
// README's DDL, read from quadrel/sql/direitos.sql) and these users:
//   ANA    code 10, group 'Administrador'
//   CARLOS code 12, group 'Operação', level "8" for dirnQuadrel
//   DENISE code 13, level "5" for dirnQuadrel
//   EDU    code 14, level "8" only for another right
//   FABIO  a Firebird login that is no user of the product
// Each login's password is its name in lower case followed by "-senha".

#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorFirebird.h"

#include <cctype>
#include <cstdlib>
#include <string>

inline std::string SenhaTeste(const std::string& _ALogin) {
    std::string senha;
    for (const char c : _ALogin)
        senha += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return senha + "-senha";
}

inline std::string SqlDireitosQuadrel() {
    return LerArquivoTeste(std::string(RESGARD_FONTES) + "/quadrel/sql/direitos.sql");
}

// The server of the test program, with the client's environment set for this process and the logins created.
inline TServidorFirebird& ServidorProdutoTeste() {
    static TServidorFirebird& servidor = []() -> TServidorFirebird& {
        TServidorFirebird& s = TServidorFirebird::Compartilhado();
        for (const auto& [nome, valor] : s.Ambiente())
            ::setenv(nome.c_str(), valor.c_str(), 1);
        const std::string base = s.Arquivo("usuarios.fdb");
        s.CriarBanco(base);
        std::string sql;
        for (const char* login : {"ANA", "CARLOS", "DENISE", "EDU", "FABIO"})
            sql += "create user " + std::string(login) + " password " + LiteralSql(SenhaTeste(login)) + ";\n";
        s.Executar(base, sql);
        return s;
    }();
    return servidor;
}

// A fresh product database; with _AComDireitos false the executor's rights tables are missing.
inline std::string CriarBaseProdutoTeste(const std::string& _ANome, bool _AComDireitos = true) {
    TServidorFirebird& servidor = ServidorProdutoTeste();
    const std::string caminho = servidor.Arquivo(_ANome + ".fdb");
    std::string sql = TServidorFirebird::SqlTabelasAviso(TTextoAviso::Blob);
    if (_AComDireitos)
        sql += SqlDireitosQuadrel() + "commit;\n"
                                      "insert into USUARIOLOGIN values (10, 'ana');\n"
                                      "insert into USUARIOLOGIN values (12, 'CARLOS');\n"
                                      "insert into USUARIOLOGIN values (13, 'Denise');\n"
                                      "insert into USUARIOLOGIN values (14, 'EDU');\n"
                                      "insert into DIREITOUSUARIO values (12, 'dirnQuadrel', '8');\n"
                                      "insert into DIREITOUSUARIO values (13, 'dirnQuadrel', '5');\n"
                                      "insert into DIREITOUSUARIO values (14, 'dirnOutro', '8');\n";
    servidor.CriarBanco(caminho, sql);
    return caminho;
}
