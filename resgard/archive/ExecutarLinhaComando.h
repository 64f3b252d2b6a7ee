#pragma once

// The job's command lines: the user's own commands, run one after another, each waited for; their output
// goes where ours goes, and their exit code is not kept. A line that could not start is reported.

#include <string>
#include <vector>

// Runs one line through the system shell exactly as written, in the folder of its program: the first word
// (the text up to the next double quote when the line starts with one, else up to the first blank) up to
// and including its last separator, taken relative to the current folder. Leading variable assignments
// ("LANG=C prog") are passed over to find that word. A program without a folder, or whose folder the shell
// would have to expand ("~", "$"), runs in the current folder; an empty line runs nothing. Since the shell
// looks the program up after the change of folder, a relative program path gets the current folder put in
// front of it; nothing else of the line changes.
// Returns "" when the line started, else the reason it could not: no shell, no such folder, or the shell
// found no program to run (its codes 126 and 127).
std::string ExecutarLinhaComando(const std::string& _ALinha);

// Runs the lines in order; a line starts only after the previous one has ended. Returns one entry
// "Linha de comando não iniciada: " + line + " - " + reason per line that could not start.
std::vector<std::string> ExecutarLinhasComando(const std::vector<std::string>& _ALinhas);

class TnfrmBackup;
// The job's command lines (MemoLinhaComando), counted once at the start; the lines that could not start
// become entries of FErro.
void ExecutarLinhasComando(TnfrmBackup& _AJob);
