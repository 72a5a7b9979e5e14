/*
 * Lists the folder's formula files and deletes the test runs' "good" or "bad" ones. The deleting
 * pass walks the same sorted list that ListFormulaFiles builds, maps each listed name back to its
 * file through ListedFile, and keeps a line for every file the folder would not remove.
 */
#include "FormulaFolder.h"

#include "FileChecks.h"
#include "Host.h"
#include "MsgBox.h"
#include "VbConvert.h"

#include <algorithm>
#include <cctype>

namespace vexal {

std::vector<std::string> ListFormulaFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : FolderEntries(folder)) {
        std::error_code typeError;
        // An entry whose type cannot be read is skipped like any entry that is not a regular file.
        if (!entry.is_regular_file(typeError))
            continue;
        const std::string name = ListedFileName(entry.path().filename());
        if (HasFormulaFileEnding(name))
            names.push_back(name);
    }
    // The order ignores letter case, and ties are broken by the exact bytes, so "a.fla" and
    // "A.fla" always come out in one fixed order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = vb::LCase(a), lb = vb::LCase(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

bool IsGoodName(const std::string& name) { return IsQualifiedFormulaName(name, true); }
bool IsBadName(const std::string& name) { return IsQualifiedFormulaName(name, false); }

std::string DeleteGoodOrBadFiles(const std::filesystem::path& folder, bool good)
{
    std::vector<std::string> refused;
    for (const std::string& name : ListFormulaFiles(folder)) {
        if (!(good ? IsGoodName(name) : IsBadName(name)))
            continue;
        const std::filesystem::path file = ListedFile(folder, name);
        // A failed removal does not stop the pass; the other files are still tried.
        if (std::string reason; !RemoveFile(file, reason))
            refused.push_back(RemoveFailure(file, reason));
    }
    return MessageList(refused, "\r\n");
}

} // namespace vexal
