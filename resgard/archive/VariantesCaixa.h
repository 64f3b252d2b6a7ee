#pragma once

// 7-Zip compares names either all with regard to letter case or all without. Sources must match exactly (names
// are case-sensitive here), while the job's exclusion masks always compared without regard to case. So 7-Zip
// runs case-sensitive and each exclusion pattern is handed over together with every spelling in letter case
// that the names below the archive's sources show: "*.dcu" becomes "*.dcu", "*.DCU" and "*.Dcu" when such
// files are there.

#include "resgard/core/TBackupFile.h"

#include <string>
#include <vector>

// The distinct names of the files and folders below an archive's sources (links to folders are not
// followed), and of the folders on the sources' own paths.
class TNomesNoDisco {
public:
    explicit TNomesNoDisco(const TBackupFile& _AGrupo);
    // Each name and its upper case, as code points.
    struct TNome {
        std::u32string Original;
        std::u32string Maiusculo;
    };
    const std::vector<TNome>& Nomes() const { return FNomes; }

private:
    std::vector<TNome> FNomes;
};

// The pattern first, then its other spellings in letter case that match one of the names, path part by path
// part ("/" separates the parts; "*" and "?" are wildcards).
std::vector<std::string> VariantesDeCaixa(const std::string& _APadrao, const TNomesNoDisco& _ANomes);
