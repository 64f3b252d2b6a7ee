#pragma once

// The job's command lines: the user's own commands, run one after another, each waited for; their output
// goes where ours goes, and neither a start failure nor an exit code is reported or kept.

#include <string>
#include <vector>

// Runs one line through the system shell exactly as written, in the folder of its program: the first word
// (the text up to the next double quote when the line starts with one, else up to the first blank) up to
// and including its last separator. A program without a folder runs in the current folder; an empty line
// runs nothing.
void ExecutarLinhaComando(const std::string& _ALinha);

// Runs the lines in order; a line starts only after the previous one has ended.
void ExecutarLinhasComando(const std::vector<std::string>& _ALinhas);

class TnfrmBackup;
// The job's command lines (MemoLinhaComando), counted once at the start.
void ExecutarLinhasComando(TnfrmBackup& _AJob);
