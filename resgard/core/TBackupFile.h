#pragma once

// The run's records: one source of an archive and one archive group.

#include <memory>
#include <string>
#include <vector>

// One source: FileName is the source path made absolute (against the current folder) and normalised (no "."
// or ".." parts, no doubled separators; a folder keeps its trailing separator); Dir is its folder part
// without the last separator (a root keeps it).
class TBackupItem {
public:
    explicit TBackupItem(const std::string& _ACaminho);
    std::string Dir;
    std::string FileName;
};

// One archive group: its sources, its archive names (relative to the run's working folder) and the name
// part that its "_" line gave it.
class TBackupFile {
public:
    std::vector<std::unique_ptr<TBackupItem>> BackupItems;
    std::vector<std::string> FileBackup;
    std::string Prefix;
};

using TListaBackupFile = std::vector<std::unique_ptr<TBackupFile>>;
