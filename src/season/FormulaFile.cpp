/*
 * Turns a formula into its file line and back. FormulaFileLine writes each stored slot in
 * FormulaFileSlots order, and ParseFormulaFileNumbers reads numbers in that same order, which
 * PutFormulaFileNumbers maps back into slots. ReadFormulaFileContents reads the whole file and
 * rejects byte damage before any parsing. The editor's ReadFormulaFile clears the formula first,
 * while ReadListedFormula fills a prepared formula only when HoldsWholeFormula accepts the count,
 * collecting failures in ListedFormulaProblems for ListedFormulasMessage to report once.
 */
#include "FormulaFile.h"

#include "CurrentFormula.h"
#include "MsgBox.h"
#include "RecordFile.h"
#include "TextDamage.h"
#include "VbConvert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexal {

bool HasFormulaFileEnding(std::string_view name)
{
    // The size test keeps substr from starting before the name; "x.FLA" has its last four
    // lowercased to ".fla" and matches.
    return name.size() >= 4 && vb::LCase(name.substr(name.size() - 4)) == ".fla";
}

std::string FormulaFileName(const std::string& typed)
{
    return HasFormulaFileEnding(typed) ? typed : typed + ".fla";
}

std::string QualifiedFormulaName(bool good, int64_t number)
{
    return (good ? "Good" : "Bad") + vb::CStrInt(number) + ".fla";
}

bool IsQualifiedFormulaName(std::string_view name, bool good)
{
    const std::string_view prefix = good ? "good" : "bad";
    // Requiring more than the prefix plus four characters demands at least one digit, so
    // "Good.fla" (eight characters against 4 + 4) is refused.
    if (name.size() <= prefix.size() + 4 || !HasFormulaFileEnding(name) || vb::LCase(name.substr(0, prefix.size())) != prefix)
        return false;
    const std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // A leading zero is refused unless the number is the single digit, so "Good0.fla" matches and
    // "Good03.fla" does not.
    if (number.size() > 1 && number.front() == '0')
        return false;
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string FormulaNumberText(float value)
{
    return vb::CStrSingle(value);
}

std::string FormulaFileLine(const Formula& formula, int positions)
{
    // The clamp stops a count above FormulaFilePositions from indexing past FormulaFileSlots; a
    // count of 0 or less gives a line holding only CR LF.
    positions = std::clamp(positions, 0, FormulaFilePositions);
    std::string line;
    for (int i = 0; i < positions; ++i) {
        if (i > 0)
            line += ',';
        line += FormulaNumberText(formula[static_cast<std::size_t>(FormulaFileSlots[static_cast<std::size_t>(i)])]);
    }
    line += "\r\n";
    return line;
}

bool WriteFormulaFile(const std::filesystem::path& path, const Formula& formula, int positions, WriteSync sync)
{
    return WriteFileAtomically(path, FormulaFileLine(formula, positions), sync);
}

bool WriteFormulaFile(const std::filesystem::path& path, const Formula& formula, std::string& reason, int positions)
{
    return WriteFileAtomically(path, FormulaFileLine(formula, positions), reason);
}

std::vector<float> ParseFormulaFileNumbers(std::string_view text)
{
    text = WithoutUtf8Mark(text);
    std::vector<float> numbers;
    std::size_t pos = 0;
    // Fields past FormulaFilePositions are never read, so extra numbers on a line are ignored.
    while (numbers.size() < static_cast<std::size_t>(FormulaFilePositions)) {
        // Skip the line ends between lines; a line end also ends a field.
        while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
        if (pos >= text.size())
            break;
        std::size_t end = pos;
        while (end < text.size() && text[end] != ',' && text[end] != '\r' && text[end] != '\n')
            ++end;
        const double value = vb::Val(vb::Trim(text.substr(pos, end - pos)));
        // A value that is not finite or exceeds float's range ends parsing, keeping the numbers
        // already read before it.
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
            break;
        numbers.push_back(static_cast<float>(value));
        pos = end;
        // Only a comma is consumed here; a line end is left for the skip at the loop's top. So
        // "1,,2" gives 1, 0, 2 and "1\r\n2" gives 1, 2.
        if (pos < text.size() && text[pos] == ',')
            ++pos;
    }
    return numbers;
}

void PutFormulaFileNumbers(std::span<const float> numbers, Formula& formula)
{
    // The count is capped so numbers longer than the slot list never index past FormulaFileSlots.
    const std::size_t count = std::min<std::size_t>(numbers.size(), FormulaFilePositions);
    for (std::size_t i = 0; i < count; ++i)
        formula[static_cast<std::size_t>(FormulaFileSlots[i])] = numbers[i];
}

void ApplyFormulaFileNumbers(std::span<const float> numbers, Formula& formula)
{
    // Clearing first is what makes positions a short file lacks 0, where PutFormulaFileNumbers
    // alone would keep the old values.
    formula.fill(0.0f);
    PutFormulaFileNumbers(numbers, formula);
}

FormulaFileContents ReadFormulaFileContents(const std::filesystem::path& path)
{
    FormulaFileContents contents;
    std::string text;
    contents.read = ReadWholeFile(path, text, contents.problem, FileKind::Formula);
    if (!contents.read)
        return contents;
    // Damage sets damaged with read false and leaves numbers empty, so ReadListedFormula lists the
    // file by name instead of passing on a read error.
    if (const std::string damage = TextByteDamage(text, "formula file"); !damage.empty()) {
        contents.read = false;
        contents.damaged = true;
        contents.problem = path.string() + " is damaged: " + damage + ".";
        return contents;
    }
    contents.numbers = ParseFormulaFileNumbers(text);
    return contents;
}

bool IsWholeFormulaLength(std::size_t count)
{
    return std::ranges::any_of(WholeFormulaFileLengths,
                               [count](int length) { return count == static_cast<std::size_t>(length); });
}

bool HoldsWholeFormula(const FormulaFileContents& contents, std::string_view fileName)
{
    const std::size_t count = contents.numbers.size();
    if (IsWholeFormulaLength(count))
        return true;
    // ends_with is case-sensitive, so a 14-number file is whole only under a name ending in
    // uppercase ".FLA"; "x.fla" with 14 numbers is not.
    return count == static_cast<std::size_t>(ShortFormulaFilePositions) && fileName.ends_with(SmartFormulaFileSuffix);
}

bool ReadFormulaFile(const std::filesystem::path& path, Formula& formula, std::string& problem)
{
    const FormulaFileContents contents = ReadFormulaFileContents(path);
    problem = contents.problem;
    // On a failed read numbers is empty, so the formula ends up all 0 while problem carries the
    // reason.
    ApplyFormulaFileNumbers(contents.numbers, formula);
    return contents.read;
}

bool ReadFormulaFile(const std::filesystem::path& path, Formula& formula)
{
    std::string problem;
    return ReadFormulaFile(path, formula, problem);
}

std::string CutFormulaProblem(const std::filesystem::path& file, std::size_t numbers)
{
    return file.string() + " ends after " + std::to_string(numbers) + " of the " +
           std::to_string(FormulaFilePositions) + " numbers of a formula.";
}

bool ReadListedFormula(const std::filesystem::path& file, const std::string& listedName, Formula& prepared,
                       ListedFormulaProblems& problems)
{
    const FormulaFileContents contents = ReadFormulaFileContents(file);
    const bool whole = contents.read && HoldsWholeFormula(contents, file.filename().string());
    if (whole)
        PutFormulaFileNumbers(contents.numbers, prepared);
    else if (contents.read || contents.damaged)
        problems.damaged.push_back(listedName);
    else
        problems.unread.push_back(contents.problem);
    // This runs whether or not the file gave a whole formula, so a prepared formula with both line
    // ends 0 always runs with LineRangeOff.
    if (prepared[fsLineStart] == 0 && prepared[fsLineEnd] == 0) {
        prepared[fsLineStart] = LineRangeOff;
        prepared[fsLineEnd] = LineRangeOff;
    }
    return whole;
}

std::string ListedFormulasMessage(const ListedFormulaProblems& problems)
{
    std::string message = DamagedFormulasMessage(problems.damaged);
    std::vector<std::string> unread;
    unread.reserve(problems.unread.size());
    for (const std::string& problem : problems.unread)
        unread.push_back(problem + " It was left out of the report.");
    if (!unread.empty())
        message += (message.empty() ? "" : "\r\n") + MessageList(unread, "\r\n");
    return message;
}

std::string DamagedFormulasMessage(const std::vector<std::string>& fileNames)
{
    if (fileNames.empty())
        return std::string();
    const std::string list = MessageList(fileNames, ", ");
    // many selects the plural wording; a single file gives "the formula Good3.fla you should load
    // and re-save this formula…".
    const bool many = fileNames.size() > 1;
    return "62 - Input past end of file\r\n There was an error using the formula" + std::string(many ? "s " : " ") +
           list + " you should load and re-save " +
           (many ? "these formulas to make sure they are" : "this formula to make sure it is") + " correct.";
}

} // namespace vexal
