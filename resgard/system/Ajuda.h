#pragma once

// The program's help: the compiled help file beside the program and the page the F1 key opens.

#include <string>

// The application's help file; empty until the F1 key sets it.
void DefinirArquivoAjuda(const std::string& _AArquivo);
const std::string& ArquivoAjuda();

// The page of a topic: its extension removed wherever it occurs, every "." made "_", then ".html"
// ("Resgard.htm" gives Resgard.html, "a.b.htm" gives a_b.html).
std::string NomePaginaAjuda(const std::string& _ATopico);

// Opens the topic's page of the help file with the desktop's viewer. Raises "Arquivo de ajuda não
// encontrado!" when the help file does not exist; a viewer that does not start is silent.
void AbrirAjuda(const std::string& _ATopico);

// The F1 key of the job window, whatever the modifiers: "Resgard.chm" in the program's folder (given with its
// trailing separator) becomes the help file, then its page "Resgard.htm" is opened.
void FormKeyDownAjuda(const std::string& _APastaPrograma);
