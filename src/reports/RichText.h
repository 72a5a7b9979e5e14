#pragma once
// The rich text the document viewer reads and writes: a document of paragraphs of
// formatted runs, read from and written to RTF. Texts are UTF-8 inside, Windows-1252 in
// the files (other characters as \u escapes).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexal::richtext {

struct Run {
    std::string text;
    std::string font = "Courier New";
    int32_t halfPoints = 16; // size in half points (\fs)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool protect = false;
    int32_t color = -1;     // BGR text colour, -1 automatic
    int32_t backColor = -1; // BGR highlight, -1 none
    std::string link;       // hyperlink target, empty for plain text
};

struct Paragraph {
    std::vector<Run> runs;
    bool bullet = false;
};

// What a document read from RTF may hold that the document model does not keep, so that
// writing it out again loses it: every control word and destination the reader does not act
// on is one of these, or changes nothing the document shows.
enum class Lost : uint8_t {
    Tables, Alignment, Indents, Spacing, TabStops, Borders, Lists, Styles, HeadersFooters, Footnotes,
    Comments, Pictures, Objects, Fields, Bookmarks, PageLayout, Breaks, SuperSub, Effects, HiddenText,
    Revisions, Properties, Other,
};

// The kinds a document read from RTF held and lost.
struct Dropped {
    uint32_t kinds = 0;
    void Add(Lost kind) { kinds |= 1u << static_cast<unsigned>(kind); }
    bool Has(Lost kind) const { return (kinds >> static_cast<unsigned>(kind)) & 1u; }
    bool Any() const { return kinds != 0; }
    // Each kind held, in the words a user reads ("tables", "page headers or footers").
    std::vector<std::string> Names() const;
    bool operator==(const Dropped&) const = default;
};

struct Document {
    std::vector<Paragraph> paragraphs;
    Dropped dropped; // what the reader met and left out
    std::string PlainText() const; // paragraphs joined by "\n"
};

// Whether the first bytes of a file mark rich text ("{\rtf").
bool IsRichText(std::string_view header);
// Reads RTF; what it does not keep is skipped (a destination) or left out, and counted.
Document ReadRtf(std::string_view rtf);
// Writes RTF with CRLF after each paragraph.
std::string WriteRtf(const Document& doc);

} // namespace vexal::richtext
