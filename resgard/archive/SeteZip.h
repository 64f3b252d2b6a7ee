#pragma once

// The 7-Zip archiver: finds the 7-Zip console program, writes per archive an include list and a script that
// changes to the root folder and calls 7-Zip, runs it with its output in the status line, and judges the
// result by the exit code and by the archive's existence. The archive is made under a temporary name and
// takes its final name only when 7-Zip made it whole (ended with 0, or 1 for warnings).

#include "resgard/core/TBackupFile.h"

#include <string>

class TnfrmBackup;

// True when 7-Zip was found ("7zz", then "7z", in our folder, then on the search path); its path goes
// into FFile7Zip.
bool Localizar7Zip(TnfrmBackup& _AJob);
// An archive that was not made (or was broken: cancelled, 7-Zip killed or failed) is taken out of its
// group's FileBackup, so that no later stage copies, uploads or mails it; its error entries stay in FErro.
void Compactar7Zip(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos);
// The handler of 7-Zip's output lines: collected, shown, and the user's cancel turned into the abort. Its
// prompt for the password is neither.
void Linha7Zip(TnfrmBackup& _AJob, const std::string& _ALinha, bool& _AAbortar);
// The handler of 7-Zip's progress texts ("42% 12 + dados/a.txt"): the percentage into the progress bar, the
// text into the status line as passing progress, the user's cancel turned into the abort. Not collected.
void Progresso7Zip(TnfrmBackup& _AJob, const std::string& _ATexto, bool& _AAbortar);
// Removes 7-Zip's progress lines, repeated blank lines and one known harmless warning block.
std::string FiltrarErro7Zip(const std::string& _ATexto);

// The text in single quotes for /bin/sh: nothing in it can change what the script does.
std::string CitarParaShell(const std::string& _ATexto);
