#pragma once

// Notices in the product database: an unattended run tells the product's administrators how each database
// backup went by adding a notice (DVLAVISO) with one recipient row (DVLAVISODESTIN) per member of the user
// group 'Administrador'.

#include <cstddef>
#include <string>

class TResgardAviso {
public:
    // Writes the notice through the Firebird client. Each insert is committed on its own, so a notice whose
    // recipients could not be written stays. Every failure (connection, statement) raises EErro with the
    // client's message. A title or text longer than its VARCHAR column is fitted to it (AjustarTexto); in a
    // database whose default character set is NONE the texts are written as Windows-1252, elsewhere the
    // server converts them from UTF-8 to the column's character set.
    static void GravarErro(const std::string& _AServidor, const std::string& _APorta, const std::string& _ADataBase,
                           const std::string& _AUsername, const std::string& _APassword, const std::string& _ATitulo,
                           const std::string& _AMensagem);

    // The text cut to _AMaximo characters: its beginning and its end, with a line in the middle that tells
    // how many characters were left out. A text that fits comes back as it is.
    static std::string AjustarTexto(const std::string& _ATexto, size_t _AMaximo);
};
