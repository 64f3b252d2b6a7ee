#pragma once

#include <string>

namespace plataforma {

// Opens a document with the desktop's viewer for its type and returns at once; the viewer lives on after
// us. _APagina names a page inside a compiled help file, for viewers that can open one directly. Every
// failure (no viewer, nothing registered for the type) is silent.
void AbrirComVisualizador(const std::string& _AArquivo, const std::string& _APagina = "");

} // namespace plataforma
