#pragma once

// Quoting of arguments for the places where a scheduled task keeps its command line: the Windows rules of
// the task's parameter text, a systemd unit's command line, a crontab line run by /bin/sh, and unit names.

#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// One argument for a Windows command line: unchanged when it needs no quotes, else in double quotes with
// the backslashes before a quote doubled, so that DividirParametros gives it back unchanged.
std::string CitarArgumentoWindows(std::string_view _AArgumento);
// Arguments joined by blanks, each quoted as above.
std::string JuntarParametros(const std::vector<std::string>& _AArgumentos);
// The arguments of a parameter text, split by the Windows rules for every argument after the program's.
std::vector<std::string> DividirParametros(std::string_view _AParametros);

// A unit name part the way systemd-escape writes it: "/" becomes "-", every byte other than ASCII letters,
// digits, ":", "_" and "." (and a "." at the start) becomes "\xNN".
std::string EscaparNomeSystemd(std::string_view _ANome);
// The reverse; raises std::runtime_error for a text that EscaparNomeSystemd cannot have written.
std::string DesescaparNomeSystemd(std::string_view _AEscapado);

// A unit's command line (ExecStart=): every word in double quotes, with "\", the double quote, "%" and "$"
// made literal, so that systemd hands the program exactly these arguments.
std::string LinhaExecSystemd(const std::vector<std::string>& _APalavras);
// A value of a unit setting that systemd expands specifiers in (Description=, WorkingDirectory=).
std::string ValorSystemd(std::string_view _AValor);

// Words for a crontab line: each in single quotes for /bin/sh, with every "%" written as "\%" outside the
// quotes, so that cron (which turns a bare "%" into a line break) and then the shell give it back unchanged.
std::string PalavraCron(std::string_view _APalavra);

// True when the text holds a control character (a line break, a tab, ...), which none of these places can
// carry safely.
bool TemCaractereControle(std::string_view _ATexto);

} // namespace plataforma
