#pragma once

#include <string>

// Moves a database file without replacing an existing target (between file systems: copy, then delete).
// Raises EErro with the platform's message.
void MoverBase(const std::string& _AOrigem, const std::string& _ADestino);
