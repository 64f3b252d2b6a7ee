#pragma once

// The program "pontelar": the window on a display, the console front end without one.

// The whole program; returns its exit status.
int ExecutarProgramaJanela(int _AArgc, char** _AArgv);
