#pragma once

// The conversion controller: a conversion run of the product starts the executor with "/Conversao:<file>"
// and, instead of message boxes that nobody would close, gets each failure as one line appended to that file:
// the kind, 1 or 0 (whether the conversion must stop), and the message, separated by tabs, in UTF-8, with
// backslash, tab, CR and LF of the message written as \\, \t, \r and \n.

#include <string>
#include <vector>

inline const std::string cSwitchConversao = "Conversao";

class TnControleConversao {
public:
    // Set when the command line names a conversion file.
    bool FAtivo = false;
    std::string FArquivo;

    void Configurar(const std::vector<std::string>& _AArgumentos);
    // Appends the failure to the file; raises EErro when it cannot be written.
    void DoErroConversao(int _ATipo, const std::string& _AMensagem, bool _AAbortar) const;
};

// The process-wide controller.
TnControleConversao& ControleConversao();

// One line of the file, without its line end.
std::string LinhaErroConversao(int _ATipo, const std::string& _AMensagem, bool _AAbortar);
