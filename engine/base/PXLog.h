// The log file: lines appended to "log.txt" in the per-user data folder (stderr when the
// store knows no such folder). The log sits below the settings store, so the store tells it
// the folder through the finder it installs (see PXSetLogFolderFinder). A log that would grow past 1 MiB is renamed "log.txt.old",
// replacing the older copy, and a new one starts.
#pragma once

#include <cstddef>
#include <string>

constexpr const char* PXLogFileName = "log.txt";
constexpr const char* PXLogOldSuffix = ".old";
constexpr size_t PXLogMaxBytes = 1024 * 1024;

// Answers the folder log.txt goes in ("" for stderr), or false while there is none to ask
// (no settings store published): nothing is written then.
using PXLogFolderFinder = bool (*)(std::string& folder);
// Installed once by the settings store (engine/settings/PXSettingsManager.cpp), before main.
void PXSetLogFolderFinder(PXLogFolderFinder finder);

// Appends text as it stands (no line end is added). Does nothing while no settings
// manager is published or when the file cannot be opened.
void Log(const char* text);

// printf-style; the line is cut to fit its buffer and always ends in CR LF.
void LogF(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
