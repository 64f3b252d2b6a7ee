#pragma once

// The window program "resgard": the job window on a display, the console front end without one.

#include <functional>
#include <string>

// The value of an environment variable, "" when it is not set.
using TLeitorAmbiente = std::function<std::string(const std::string&)>;

// A display to open windows on: DISPLAY or WAYLAND_DISPLAY is set, or a Qt platform was chosen.
bool TemTela(const TLeitorAmbiente& _AAmbiente);

// The whole program; returns its exit status.
int ExecutarProgramaJanela(int _AArgc, char** _AArgv);
