#pragma once

// The little XML that the scheduler's task definitions need: elements and their text, nothing else. Names
// lose their namespace prefix; attributes, comments, declarations and processing instructions are skipped.

#include <string>
#include <string_view>
#include <vector>

namespace plataforma::windows {

struct TElementoXml {
    std::string Nome;
    std::string Texto; // the element's own text, entities resolved (text between its children included)
    std::vector<TElementoXml> Filhos;

    // The first child of that name, or nullptr.
    const TElementoXml* Filho(std::string_view _ANome) const;
    // The first element down a path of child names ("Actions/Exec/Command"), or nullptr.
    const TElementoXml* Caminho(std::string_view _ACaminho) const;
};

// The document's root element. Raises std::runtime_error for a text that is not well-formed.
TElementoXml LerXml(std::string_view _ATexto);

// A text for an element's content or an attribute: "&", "<", ">", '"' and "'" as entities.
std::string EscaparXml(std::string_view _ATexto);

} // namespace plataforma::windows
