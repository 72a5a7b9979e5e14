#pragma once
// The formula files of the program folder as the formula editor keeps them: which files
// are listed, how a typed name becomes a file name, which names are refused, and the
// deletion of one file or of all the engine's "good" or "bad" files. GUI-free.
#include "FormulaFile.h" // FormulaFileName, HasFormulaFileEnding
#include "Host.h"        // IsPlainFileName

#include <filesystem>
#include <string>
#include <vector>

namespace vexal {

// The names (no folder) of the folder's formula files (HasFormulaFileEnding) as listed (ListedFileName: a name that
// is not UTF-8 as its Windows-1252 characters; ListedFile finds the file again), matched
// without regard to case as the platform's file list does, sorted alphabetically without
// regard to case.
std::vector<std::string> ListFormulaFiles(const std::filesystem::path& folder);


// The test runs' own formula files (IsQualifiedFormulaName): Good or Bad, a running number, .fla.
bool IsGoodName(const std::string& name);
bool IsBadName(const std::string& name);

// Deletes every file of the folder a test run wrote as "good" (or "bad"), IsGoodName. What
// the folder refused, a line for each file that stays naming it and the cause (RemoveFailure),
// the first few of them and a count of the rest (MessageList); empty when every one went.
std::string DeleteGoodOrBadFiles(const std::filesystem::path& folder, bool good);

} // namespace vexal
