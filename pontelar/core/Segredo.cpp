/*
 * Replaces a secret with asterisks, one per character counted by ContarCaracteres.
 */
#include "pontelar/core/Segredo.h"

#include "common/Texto.h"

std::string OcultarSegredo(std::string_view _ASegredo) {
    return std::string(ContarCaracteres(_ASegredo), '*');
}
