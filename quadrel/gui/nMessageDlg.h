#pragma once

// The product's message box: the message, an icon for its kind and one button per caption, in that order.

#include "quadrel/core/TModulosQuadrel.h"

#include <string>
#include <vector>

class QWidget;

// Waits until the user closes the box; returns the index of the button pressed (-1 when closed otherwise).
// _AAjuda is the help topic of the box; the executor has no help, so it is not used.
int nMessageDlg(const std::string& _AMensagem, TTipoMensagem _ATipo, const std::vector<std::string>& _ABotoes,
                int _AAjuda, QWidget* _APai = nullptr);
