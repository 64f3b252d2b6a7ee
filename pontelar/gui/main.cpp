/*
 * Entry point; it passes the arguments and exit status through ExecutarProgramaJanela.
 */
#include "pontelar/gui/ProgramaJanela.h"

int main(int argc, char** argv) {
    return ExecutarProgramaJanela(argc, argv);
}
