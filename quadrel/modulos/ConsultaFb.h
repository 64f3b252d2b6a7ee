#pragma once

// One value out of the product database, for the modules' own questions (who is logged in, which rights the
// user has). Parameters go as "?" and travel as text, which the server converts to the column's type.

#include "common/firebird/ClienteFirebird.h"

#include <optional>
#include <string>
#include <vector>

// The first column of the first row as text (see ValorCampoFb.h); empty when there is no row or it is NULL.
// Runs in a read-only transaction of its own. Throws Firebird::FbException.
std::optional<std::string> ConsultarTextoFb(TClienteFirebird& _ACliente, Firebird::IAttachment* _AConexao,
                                            const char* _ASql, const std::vector<std::string>& _AParametros = {});

// Whether the error says that a table of the statement does not exist.
bool ErroTabelaDesconhecidaFb(const Firebird::FbException& _AErro);
// Whether the error is the one a cancelled operation raises.
bool ErroCanceladoFb(const Firebird::FbException& _AErro);
// Whether the error says that the connection is gone: the server stopped or unreachable, the attachment ended
// by someone (a delete from MON$ATTACHMENTS, a shutdown of the database).
bool ErroConexaoPerdidaFb(const Firebird::FbException& _AErro);
