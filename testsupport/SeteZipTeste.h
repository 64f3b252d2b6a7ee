#pragma once

// Watching the 7-Zip that a program under test starts to pack into a test's folder.

#include "testsupport/PastaTemporaria.h"

#include <string>

// The pattern of 7-Zip's command line in a process listing while it packs into the folder (for pgrep -f).
std::string Padrao7Zip(const TPastaTemporaria& _APasta);
bool SeteZipRodando(const TPastaTemporaria& _APasta);
// Waits up to 20 s until 7-Zip packs into the folder; false when it never did.
bool AguardarSeteZip(const TPastaTemporaria& _APasta);
