#include "RichText.h"

#include "Win1252.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <unordered_map>

namespace vexal::richtext {

// Joins the paragraphs with one '\n' between each pair and no trailing newline, so paragraphs "a"
// and "b" give "a\nb" and an empty document gives "". A '\n' read from \line is already inside a
// run's text, so it cannot be told apart from a paragraph break here.
std::string Document::PlainText() const
{
    std::string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += '\n';
        for (const Run& r : paragraphs[i].runs)
            text += r.text;
    }
    return text;
}

// Lists, in the enum's order, the wording of each kind of loss that Has reports. The table is
// indexed by the kind's value, so its entries must stay in the same order as Lost.
std::vector<std::string> Dropped::Names() const
{
    static const char* const Names[] = {
        "tables", "centred or aligned paragraphs", "indents", "line or paragraph spacing", "tab stops",
        "borders or shading", "numbered or bulleted lists", "named styles", "page headers or footers",
        "footnotes", "comments", "pictures", "drawings or embedded objects", "fields such as page numbers or dates",
        "bookmarks", "page layout settings", "page or section breaks",
        "superscript or subscript text", "character effects such as small capitals or double underlines",
        "hidden text", "tracked changes", "document properties such as a title or author", "other formatting",
    };
    // Fails the build when a kind is added to Lost or removed from it without its wording here.
    static_assert(std::size(Names) == static_cast<std::size_t>(Lost::Other) + 1);
    std::vector<std::string> names;
    for (unsigned kind = 0; kind < std::size(Names); ++kind)
        if (Has(static_cast<Lost>(kind)))
            names.emplace_back(Names[kind]);
    return names;
}

// Only a header that begins with exactly "{\rtf" counts. A header shorter than five characters
// yields a shorter substring and so is never rich text, and the test is case-sensitive.
bool IsRichText(std::string_view header)
{
    return header.substr(0, 5) == "{\\rtf";
}

namespace {

// Letters are ASCII letters, whatever the locale.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Encodes one code point as UTF-8, using one to four bytes by range. For example, 0xE9 gives
// 0xC0|(0xE9>>6) = 0xC3 and then 0x80|(0xE9&0x3F) = 0xA9.
void AppendCodePoint(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The reader keeps one state per open group, as RTF scopes formatting to groups.
struct State {
    Run format;
    bool fontSet = false;  // the text's font was named (\f, \plain), not the reader's own
    bool skip = false;     // inside a destination whose text is not shown
    bool starred = false;  // an optional destination (\*) whose name is still to come
    bool numbering = false; // a paragraph's numbering (\pn), read for what it loses
    bool info = false;     // the document's properties
    // Says which table or field part the group's bytes feed. Text and FieldResult are the only
    // destinations in which \par starts a new paragraph.
    enum Dest { Text, FontTable, ColorTable, FieldInst, FieldResult, ListText } dest = Text;
    int unicodeSkip = 1;
    // -1 means no \f has been seen yet in this font-table group, and -2 means the entry is already
    // finished by its ';'.
    int fontNumber = -1;   // font being declared in the font table
};

// The control words the reader does not act on: what a save loses where one stands in the
// document (outside a skipped destination), or nothing (no kind) where the document shows
// nothing of it or the model keeps it as well as it can. A word with a value counts unless
// the value is `unless`, the one that changes nothing.
constexpr long AnyValue = LONG_MIN;
// An empty lost means the word counts nothing. With unless left at AnyValue, every use of the word
// counts. Otherwise a use counts unless its parameter equals unless: \sa0 counts nothing and
// \sa120 adds Spacing. A use with no parameter always counts.
struct WordRule {
    std::optional<Lost> lost;
    long unless = AnyValue;
};

// Builds the table once, on the first call, as a function-local static. The string_view keys point
// at string literals, so they stay valid for the whole program. add assigns through r[w], which
// means a later add of the same word replaces the earlier rule.
const std::unordered_map<std::string_view, WordRule>& WordRules()
{
    static const auto rules = [] {
        std::unordered_map<std::string_view, WordRule> r;
        auto add = [&r](std::optional<Lost> lost, long unless, std::initializer_list<std::string_view> words) {
            for (std::string_view w : words)
                r[w] = {lost, unless};
        };
        add(Lost::Tables, AnyValue, {"trowd", "cell", "row", "intbl", "nestcell", "nestrow", "cellx", "irow",
                                     "irowband", "lastrow", "ltrrow", "rtlrow"});
        // \itap0 counts nothing, and any other value adds Tables.
        add(Lost::Tables, 0, {"itap"});
        add(Lost::Alignment, AnyValue, {"qc", "qr", "qj", "qd", "qt", "qk", "rtlpar"});
        add(Lost::Spacing, 0, {"sb", "sa", "sl", "sbauto", "saauto", "lisa", "lisb"});
        add(Lost::Spacing, AnyValue, {"contextualspace"});
        add(Lost::TabStops, 0, {"tx", "tb"});
        add(Lost::TabStops, AnyValue, {"tqr", "tqc", "tqdec", "tldot", "tlhyph", "tlul", "tlth", "tleq", "tlmdot"});
        add(Lost::Borders, AnyValue, {"box", "brsp", "chbrdr", "cfpat", "chcfpat", "pgbrdrt", "pgbrdrb", "pgbrdrl",
                                      "pgbrdrr"});
        add(Lost::Borders, 0, {"shading", "cbpat", "chshdng"});
        add(Lost::Lists, AnyValue, {"pnlvlbody", "pnlvl", "pndec", "pnucrm", "pnlcrm", "pnucltr", "pnlcltr", "pnord",
                                    "pnordt", "pncard"});
        add(Lost::Styles, 0, {"s", "cs", "ds", "ts"});
        add(Lost::Footnotes, AnyValue, {"chftn"});
        add(Lost::Comments, AnyValue, {"chatn"});
        add(Lost::Fields, AnyValue, {"chpgn", "chdate", "chdpl", "chdpa", "chtime"});
        // For the page size and margin words, only a value different from the listed one counts.
        // \paperw12240 adds nothing, while any other width adds PageLayout.
        add(Lost::PageLayout, 12240, {"paperw", "pgwsxn"});
        add(Lost::PageLayout, 15840, {"paperh", "pghsxn"});
        add(Lost::PageLayout, 1800, {"margl", "margr", "marglsxn", "margrsxn"});
        add(Lost::PageLayout, 1440, {"margt", "margb", "margtsxn", "margbsxn"});
        add(Lost::PageLayout, 0, {"gutter", "guttersxn"});
        add(Lost::PageLayout, AnyValue, {"landscape", "lndscpsxn", "margmirror", "facingp", "vertalc", "vertalj",
                                         "vertalb"});
        add(Lost::Breaks, AnyValue, {"page", "column", "sect", "pagebb", "sbkpage", "sbkcol", "sbkodd", "sbkeven",
                                     "linebetcol"});
        // \cols1 counts nothing, and any other column count adds Breaks.
        add(Lost::Breaks, 1, {"cols"});
        add(Lost::SuperSub, AnyValue, {"super", "sub"});
        add(Lost::SuperSub, 0, {"up", "dn"});
        add(Lost::Effects, 0, {"caps", "scaps", "outl", "shad", "embo", "impr", "expnd", "expndtw", "ulc", "animtext",
                               "striked", "uld", "uldb", "uldash", "uldashd", "uldashdd", "ulhwave", "ulldash",
                               "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave",
                               "ulw", "ulwave"});
        // \charscale100 counts nothing, and any other scale adds Effects.
        add(Lost::Effects, 100, {"charscale"});
        add(Lost::HiddenText, 0, {"v"});
        add(Lost::HiddenText, AnyValue, {"webhidden"});
        add(Lost::Revisions, 0, {"revised", "deleted"});
        add(Lost::Revisions, AnyValue, {"revauth", "revdttm", "revauthdel", "revdttmdel", "crauth", "crdate"});
        // Nothing the document shows: character sets and font families, the other scripts'
        // fonts and languages, spelling, pagination and hyphenation hints, what earlier edits
        // and the editor's compatibility settings were, the numbering's look, defaults the
        // model has its own of.
        add(std::nullopt, AnyValue, {
            "rtf", "ansi", "mac", "pc", "pca", "ansicpg", "adeff", "deflang", "deflangfe", "adeflang", "fcharset",
            "fprq", "fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi", "flomajor",
            "fhimajor", "fdbmajor", "fbimajor", "flominor", "fhiminor", "fdbminor", "fbiminor", "cpg", "rtlch",
            "ltrch", "loch", "hich", "dbch", "af", "afs", "ab", "ai", "aul", "alang", "lang", "langfe", "langnp",
            "langfenp", "noproof", "kerning", "cgrid", "fcs", "nowidctlpar", "widctlpar", "widowctrl", "keep", "keepn",
            "hyphpar", "hyphauto", "hyphhotz", "hyphconsec", "hyphcaps", "aspalpha", "aspnum", "faauto", "faroman",
            "favar", "fafixed", "facenter", "adjustright", "ltrpar", "ltrsect", "ltrdoc", "sectd", "sbknone",
            "sectunlocked", "sectlinegrid", "sectdefaultcl", "sectspecifycl", "sectspecifyl",
            "pgndec", "pgnrestart", "pgncont", "pgnstart", "linex", "endnhere", "sftnbj", "sftnnar", "saftnnrlc",
            "sftnrstcont", "saftnrstcont", "ftnbj", "ftnstart", "ftnrstcont", "ftnrestart", "ftnnar", "aenddoc",
            "aftnrstcont", "aftnstart", "aftnnrlc", "chftnsep", "chftnsepc", "deftab", "viewscale", "viewkind",
            "viewzk", "viewbksp", "formshade", "nouicompat", "noxlattoyen", "expshrtn", "noultrlspc", "dntblnsbdb",
            "nospaceforul", "horzdoc", "dgmargin", "dghspace", "dgvspace", "dghorigin", "dgvorigin", "dghshow",
            "dgvshow", "jcompress", "jexpand", "lnongrid", "nolnhtadjtbl", "snext", "sbasedon", "slink",
            "sqformat", "spriority", "sunhideused", "ssemihidden", "slocked", "additive", "styrsid", "sautoupd",
            "noline", "wrapdefault", "rsidroot", "insrsid", "charrsid", "pararsid", "sectrsid", "tblrsid", "delrsid",
            "rsid", "stshfdbch", "stshfhich", "stshfbi", "themelang", "themelangfe", "themelangcs", "fet",
            "ilfomacatclnup", "alntblind", "splytwnine", "ftnlytwnine", "htmautsp", "useltbaln", "lytcalctblwd",
            "lytexcttp", "lyttblrtgr", "lnbrkrule", "allowfieldendsel", "nobrkwrptbl", "snaptogridincell",
            "wrppunct", "asianbrkrule", "validatexml", "showplaceholdtext", "ignoremixedcontent", "saveinvalidxml",
            "showxmlerrors", "trackmoves", "trackformatting", "doctemp", "donotembedsysfont", "donotembedlingdata",
            "relyonvml", "grfdocevents", "nofeaturethrottle", "newtblstyruls", "nogrowautofit", "usenormstyforlist",
            "noindnmbrts", "felnbrelev", "nocxsptable", "indrlsweleven", "noafcnsttbl", "afelev", "utinl", "hwelev",
            "spltpgpar", "notcvasp", "notbrkcnstfrctbl", "notvatxbx", "krnprsnet", "cachedcolbal", "pgbrdrhead",
            "pgbrdrfoot", "pgbrdropt", "pgbrdrsnap", "ksulang", "outlinelevel", "ilvl", "ls", "slmult", "ql",
            "headery", "footery", "titlepg", "vertalt", "field", "fldlock", "fldedit", "flddirty", "fldpriv",
            "nosupersub", "pnindent", "pntxtb", "pntxta", "pnf", "pnfs", "pnhang", "pnsp", "pnstart", "pnql", "pnqc",
            "pnqr", "pnrestart", "upr", "zwj", "zwnj", "zwbo", "zwnbo", "ltrmark", "rtlmark",
            "stshfloch", "hres", "vres", "nofpages", "nofwords", "nofchars", "nofcharsws", "edmins", "vern",
            "version"});
        // The words "cell", "row", "nestcell" and "nestrow" are handled in Apply, which passes
        // them on to Unkept, so their Tables rule still applies.
        return r;
    }();
    return rules;
}

// The destinations the reader skips: what a save loses where one stands in the document, or
// nothing (no kind) where it holds nothing the document shows or a copy of what the reader
// keeps elsewhere.
const std::unordered_map<std::string_view, std::optional<Lost>>& Destinations()
{
    // Built once, like WordRules. Any word found here makes its group skipped, whether or not it
    // carries a kind. Properties are counted only directly inside \info (see Unkept).
    static const auto destinations = [] {
        std::unordered_map<std::string_view, std::optional<Lost>> d;
        auto add = [&d](std::optional<Lost> lost, std::initializer_list<std::string_view> words) {
            for (std::string_view w : words)
                d[w] = lost;
        };
        // Headers and footers are skipped whole: their text never reaches the body.
        add(Lost::HeadersFooters, {"header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf"});
        add(Lost::Pictures, {"pict", "shppict", "nonshppict"});
        add(Lost::Objects, {"object", "shp", "shpgrp", "do", "shprslt"});
        add(Lost::Footnotes, {"footnote"});
        add(Lost::Comments, {"annotation", "atnid", "atnauthor", "atndate", "atnref", "atrfstart", "atrfend",
                             "atnparent", "atnicn", "atntime"});
        add(Lost::Bookmarks, {"bkmkstart", "bkmkend"});
        add(Lost::Fields, {"tc", "tcn", "xe"});
        add(Lost::Properties, {"title", "subject", "author", "manager", "company", "operator", "category",
                               "keywords", "comment", "doccomm", "hlinkbase"});
        // The group of "pn" stays skipped but is marked as numbering, so Unkept still counts its
        // list words. The group of "info" stays skipped but is marked so that its children count
        // Properties.
        add(std::nullopt, {"stylesheet", "info", "pntext", "pn", "pnseclvl", "listtable", "listoverridetable",
                           "generator", "rsidtbl", "themedata", "colorschememapping", "latentstyles", "datastore",
                           "xmlnstbl", "mmathPr", "defchp", "defpap", "wgrffmtfilter", "pgdsctbl", "userprops",
                           "docvar", "revtbl", "falt", "panose", "fchars", "lchars", "ftnsep", "ftnsepc", "aftnsep",
                           "aftnsepc", "ftncn", "aftncn", "filetbl", "nonesttables", "template", "password",
                           "passwordhash", "listpicture", "fontemb", "fontfile", "ud", "creatim", "revtim",
                           "printim", "buptim", "bliptag", "blipuid", "picprop", "shpinst", "htmltag", "mhtmltag",
                           "xmlopen", "xmlclose", "pgptbl", "protusertbl", "background", "ebcstart", "ebcend"});
        return d;
    }();
    return destinations;
}

// A one-pass RTF parser. s_ is the input, pos_ is the cursor, stack_ holds the group states, and
// doc_ is the document being built. The font table, colour table, field and list fields carry data
// across groups.
class Reader {
public:
    // Keeps only a view of the text: the caller's string must outlive the Reader, as it does for
    // the single call in ReadRtf.
    explicit Reader(std::string_view rtf) : s_(rtf) {}

    // Pushes a root state and a first paragraph so that Top() and paragraphs.back() are valid
    // before the first byte. It then sends each byte to the group, control word or text handler.
    Document Read()
    {
        stack_.push_back(State{});
        doc_.paragraphs.emplace_back();
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '{') {
                ++pos_;
                // The new group starts as a copy of its parent, so it inherits the formatting, the
                // skip flag and the destination. Inside a skipped destination, nested groups
                // therefore stay skipped.
                stack_.push_back(stack_.back());
                // Each font entry group, such as {\f1 Arial;}, starts with no font number, so no
                // byte becomes part of a name until its \f is read.
                if (stack_.back().dest == State::FontTable)
                    stack_.back().fontNumber = -1;
            } else if (c == '}') {
                ++pos_;
                CloseGroup();
            } else if (c == '\\') {
                ++pos_;
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                ++pos_;
                // Every other byte is text, read as Windows-1252 by Byte.
                Byte(static_cast<unsigned char>(c));
            }
        }
        // The last paragraph has no \par to end it, so its indent check runs here.
        EndIndent();
        // A trailing empty paragraph is only the end of the last \par, even when it took the
        // bullet of the paragraph before: keeping it would add a paragraph on every save and open.
        if (doc_.paragraphs.size() > 1 && doc_.paragraphs.back().runs.empty())
            doc_.paragraphs.pop_back();
        // The trailing empty paragraph has already been dropped above, so a document that ends in
        // \par reads back with as many paragraphs as it was written with.
        return doc_;
    }

private:
    State& Top() { return stack_.back(); }

    // Closes the group on top of the stack and finishes whatever that group was collecting.
    void CloseGroup()
    {
        // The root state is never popped, so an unbalanced '}' cannot leave the stack empty.
        if (stack_.size() <= 1)
            return; // stray brace: ignored
        // Copies the state before the pop, because a reference to it would dangle afterwards.
        const State closing = stack_.back();
        stack_.pop_back();
        // Finishes a font entry that ended without a ';' but only when its parent is still the
        // font table: {\f0 Arial} still records font 0 as "Arial".
        if (closing.dest == State::FontTable && closing.fontNumber >= 0 && stack_.back().dest == State::FontTable)
            FinishFont(closing.fontNumber);
        // Text that names no font has the document's default one, once the table says which.
        if (closing.dest == State::FontTable && stack_.back().dest != State::FontTable)
            for (State& open : stack_)
                if (!open.fontSet)
                    open.format.font = DefaultFont();
        // The instruction is complete only when the outermost FieldInst group closes. link_ then
        // holds its target, which applies to text up to the end of \fldrslt. A field whose
        // instruction is not blank and is not a link adds Fields, unless it stood inside a skipped
        // group.
        if (closing.dest == State::FieldInst && stack_.back().dest != State::FieldInst) {
            link_ = ParseHyperlink(fieldInst_);
            // A field other than a link keeps only the text it last showed.
            if (link_.empty() && !closing.skip && fieldInst_.find_first_not_of(" \t\r\n") != std::string::npos)
                doc_.dropped.Add(Lost::Fields);
        }
        // Leaving the field result ends the link, so the text after the field has none.
        if (closing.dest == State::FieldResult && stack_.back().dest != State::FieldResult)
            link_.clear();
        // A list's number or bullet, written for readers without lists, is kept as text; a
        // blank one (a heading's outline level) is no part of the text.
        if (closing.dest == State::ListText && stack_.back().dest != State::ListText) {
            // Swaps the marker out, which empties listText_ for the next list. A marker with no
            // runs counts as blank and adds nothing. A non-blank one is appended with each run's
            // own format, so a marker such as "1." stays as text and adds Lists.
            std::vector<Run> marker;
            marker.swap(listText_);
            bool blank = true;
            for (const Run& r : marker)
                blank = blank && r.text.find_first_not_of(" \t") == std::string::npos;
            if (!blank) {
                doc_.dropped.Add(Lost::Lists);
                for (const Run& r : marker)
                    Append(r, r.text);
            }
        }
    }

    // Reports whether the group enclosing the top one is skipped. With only the root state open
    // there is no enclosing group, so it is false.
    bool ParentSkips() const { return stack_.size() >= 2 && stack_[stack_.size() - 2].skip; }

    // Prefers the \stshfloch font, then the \deff font, and uses the model's own default when
    // neither number was declared in the font table. For example, \deff0 with f0 declared as Arial
    // gives "Arial".
    std::string DefaultFont() const
    {
        for (int number : {styleFont_, defaultFont_})
            if (const auto it = fonts_.find(number); it != fonts_.end())
                return it->second;
        return Run{}.font;
    }

    // Trims trailing ';' and spaces, so "Arial; " becomes "Arial". A second declaration of the
    // same number replaces the first.
    void FinishFont(int number)
    {
        std::string name = fontName_;
        while (!name.empty() && (name.back() == ';' || name.back() == ' '))
            name.pop_back();
        fonts_[number] = name;
        fontName_.clear();
    }

    // Returns the first quoted string after HYPERLINK: the instruction HYPERLINK "x" gives x. With
    // no closing quote it returns the rest of the instruction. An empty result means the field is
    // not a link.
    static std::string ParseHyperlink(const std::string& inst)
    {
        const auto at = inst.find("HYPERLINK");
        if (at == std::string::npos)
            return {};
        const auto open = inst.find('"', at);
        if (open == std::string::npos)
            return {};
        const auto close = inst.find('"', open + 1);
        return inst.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }

    // Handles a single RTF byte, which is either a literal byte or one decoded from \'hh. Where it
    // goes depends on the current destination.
    void Byte(unsigned char c)
    {
        State& st = Top();
        if (st.dest == State::FontTable) {
            // Only the bytes between an entry's \f and its ';' form the font name. Bytes after the
            // ';' are ignored because fontNumber becomes -2.
            if (c == ';' && st.fontNumber >= 0) {
                FinishFont(st.fontNumber);
                st.fontNumber = -2; // declared; the rest of the group is ignored
            } else if (st.fontNumber >= 0) {
                fontName_ += static_cast<char>(c);
            }
            return;
        }
        if (st.dest == State::ColorTable) {
            // Each ';' closes one colour. The colour is stored as red in the low byte, so
            // \red255\green0\blue0; gives 255. An entry with no component, such as the leading ';'
            // of the table, is stored as -1, meaning no colour.
            if (c == ';') {
                colors_.push_back(colorSet_ ? (red_ | (green_ << 8) | (blue_ << 16)) : -1);
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
            return;
        }
        // Instruction bytes are collected as they are, without any conversion from Windows-1252.
        if (st.dest == State::FieldInst) {
            fieldInst_ += static_cast<char>(c);
            return;
        }
        if (st.skip)
            return;
        // Converts the byte from Windows-1252 and appends it as text with the group's current
        // format.
        Text(win1252::ToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1)));
    }

    void Text(const std::string& utf8)
    {
        State& st = Top();
        if (st.skip || st.dest == State::FontTable || st.dest == State::ColorTable)
            return;
        if (st.dest == State::FieldInst) {
            fieldInst_ += utf8;
            return;
        }
        // Stamps the current link on the run, so text inside a field result carries the field's
        // target.
        Run format = st.format;
        format.link = link_;
        // A list marker's runs are held back until its group closes, where CloseGroup decides
        // whether to keep them.
        if (st.dest == State::ListText) {
            format.text = utf8;
            listText_.push_back(format);
            return;
        }
        Append(format, utf8);
    }

    // Extends the last run of the paragraph when every compared attribute matches, so consecutive
    // characters in the same format share one run. probe copies the last run with its text
    // replaced, so that only the formats are compared.
    void Append(Run format, const std::string& utf8)
    {
        auto& runs = doc_.paragraphs.back().runs;
        if (!runs.empty()) {
            Run& last = runs.back();
            Run probe = last;
            probe.text = format.text;
            if (probe.font == format.font && probe.halfPoints == format.halfPoints && probe.bold == format.bold &&
                probe.italic == format.italic && probe.underline == format.underline && probe.strike == format.strike &&
                probe.protect == format.protect && probe.color == format.color &&
                probe.backColor == format.backColor && probe.link == format.link) {
                last.text += utf8;
                return;
            }
        }
        format.text = utf8;
        runs.push_back(format);
    }

    // Index 0 is the table's leading automatic entry, and an index outside the table has no colour
    // either. Both give -1, so \cf0 clears the colour.
    int32_t ColorAt(int32_t index) const
    {
        if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size())
            return -1;
        return colors_[static_cast<std::size_t>(index)];
    }

    // pos_ stands just after the backslash. A backslash at the very end of the input is ignored.
    void ControlWord()
    {
        if (pos_ >= s_.size())
            return;
        const char c = s_[pos_];
        if (!IsAsciiLetter(c)) {
            ++pos_;
            // \'hh needs two hex digits. With fewer than two characters left nothing is read, and
            // a pair that strtol does not fully accept is consumed but produces no byte.
            if (c == '\'') {
                if (pos_ + 2 <= s_.size()) {
                    const std::string hex(s_.substr(pos_, 2));
                    pos_ += 2;
                    char* end = nullptr;
                    const long v = std::strtol(hex.c_str(), &end, 16);
                    if (end == hex.c_str() + 2)
                        Byte(static_cast<unsigned char>(v));
                }
            } else if (c == '*') {
                // The group stays skipped for every destination except \fldinst, whose Apply
                // resets skip from the parent.
                Top().starred = true; // an optional destination: skipped unless the reader knows it
                Top().skip = true;
            } else if (c == '~') {
                Text("\xC2\xA0");
            } else if (c == '_') {
                // A non-breaking hyphen is kept as a plain '-'.
                Text("-");
            } else if (c == '\\' || c == '{' || c == '}') {
                // An escaped backslash or brace goes through Byte, so it becomes literal text or
                // part of a font name.
                Byte(static_cast<unsigned char>(c));
            } else if (c == '\r' || c == '\n') {
                // A backslash followed by a line break acts as \par.
                Paragraph();
            }
            return;
        }
        // Reads a control word made only of ASCII letters.
        std::string word;
        while (pos_ < s_.size() && IsAsciiLetter(s_[pos_]))
            word += s_[pos_++];
        bool hasParam = false;
        long param = 0;
        // Reads at most ten characters of parameter, the minus sign included.
        if (pos_ < s_.size() && (s_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(s_[pos_])))) {
            std::size_t start = pos_;
            if (s_[pos_] == '-')
                ++pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) && pos_ - start < 10)
                ++pos_;
            param = std::strtol(std::string(s_.substr(start, pos_ - start)).c_str(), nullptr, 10);
            // A lone '-' is no parameter: "\li-" gives hasParam false and param 0.
            hasParam = pos_ - start > (s_[start] == '-' ? 1u : 0u);
        }
        // The single space that ends a control word belongs to the word, not to the text.
        if (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
        // The name of an optional destination: one the reader does not know is skipped whole.
        if (Top().starred) {
            Top().starred = false;
            if (word != "fldinst" && word != "pn" && !Destinations().contains(word)) {
                if (!ParentSkips())
                    doc_.dropped.Add(Lost::Other);
                return;
            }
        }
        Apply(word, hasParam, param);
    }

    // Acts on one control word. on is true when the word has no parameter or a nonzero one, so \b
    // turns bold on and \b0 turns it off.
    void Apply(const std::string& w, bool hasParam, long param)
    {
        State& st = Top();
        Run& f = st.format;
        const bool on = !hasParam || param != 0;
        if (w == "fonttbl") {
            st.dest = State::FontTable;
        } else if (w == "colortbl") {
            st.dest = State::ColorTable;
        } else if (w == "fldinst") {
            // Undoes the skip set by \*, so the instruction is read unless the field itself sits
            // in a skipped group.
            st.dest = State::FieldInst;
            st.skip = ParentSkips();
            fieldInst_.clear();
        } else if (w == "fldrslt") {
            st.dest = State::FieldResult;
            st.skip = ParentSkips();
        } else if (w == "listtext") {
            // \listtext is not starred, so its group is not skipped and collects the marker into
            // listText_.
            st.dest = State::ListText;
            listText_.clear();
        } else if (w == "pnlvlblt") {
            // Runs even inside the skipped {\*\pn ...} group, because Apply is reached before any
            // skip check. This is how the bullet written by WriteRtf reads back.
            doc_.paragraphs.back().bullet = true;
        } else if (w == "red" && st.dest == State::ColorTable) {
            // Each component is masked to 0 to 255, so \red256 gives 0.
            red_ = static_cast<int32_t>(param & 0xFF), colorSet_ = true;
        } else if (w == "green" && st.dest == State::ColorTable) {
            green_ = static_cast<int32_t>(param & 0xFF), colorSet_ = true;
        } else if (w == "blue" && st.dest == State::ColorTable) {
            blue_ = static_cast<int32_t>(param & 0xFF), colorSet_ = true;
        } else if (w == "f") {
            // In the font table, \f starts a declaration. Elsewhere it sets the font only for a
            // number already declared; an unknown number leaves the current font as it is.
            if (st.dest == State::FontTable) {
                st.fontNumber = static_cast<int>(param);
                fontName_.clear();
            } else {
                if (const auto it = fonts_.find(static_cast<int>(param)); it != fonts_.end()) {
                    f.font = it->second;
                    st.fontSet = true;
                }
            }
        } else if (w == "fs") {
            // Accepts only sizes from 1 to 3199 half-points and ignores any other value.
            if (hasParam && param > 0 && param < 3200)
                f.halfPoints = static_cast<int32_t>(param);
        } else if (w == "stshfloch") {
            styleFont_ = static_cast<int>(param); // the font of styled text that names none
        } else if (w == "b") {
            f.bold = on;
        } else if (w == "i") {
            f.italic = on;
        } else if (w == "ul" || (w.starts_with("ul") && WordRules().contains(w) && w != "ulc")) {
            // An underline of another line style keeps its underline; the style is lost.
            f.underline = on;
            if (w != "ul")
                Unkept(w, hasParam, param);
        } else if (w == "ulnone") {
            f.underline = false;
        } else if (w == "strike" || w == "striked") {
            f.strike = on;
            if (w == "striked")
                Unkept(w, hasParam, param);
        } else if (w == "protect") {
            f.protect = on;
        } else if (w == "cf") {
            f.color = ColorAt(static_cast<int32_t>(param));
        } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
            f.backColor = ColorAt(static_cast<int32_t>(param));
        } else if (w == "plain") {
            // Resets every attribute. fontSet is set so that the default-font update made when the
            // font table closes does not replace the font chosen here.
            f.bold = f.italic = f.underline = f.strike = f.protect = false;
            f.color = f.backColor = -1;
            f.halfPoints = Run{}.halfPoints; // the size the reader starts every document with
            f.font = DefaultFont();
            st.fontSet = true;
        } else if (w == "deff") {
            defaultFont_ = static_cast<int>(param);
        } else if (w == "pard") {
            // Only the current paragraph's bullet and the pending indent are reset by \pard.
            doc_.paragraphs.back().bullet = false;
            indent_ = false;
        } else if (w == "cell" || w == "nestcell" || w == "row" || w == "nestrow") {
            // A table's cells are kept as text apart by tabs, its rows as paragraphs.
            Unkept(w, hasParam, param);
            if (w.ends_with("cell"))
                Text("\t");
            else if (!st.skip)
                EndRow();
        } else if (w == "li" || w == "ri" || w == "fi" || w == "lin" || w == "rin") {
            // A bullet's paragraph carries its own indent, which the writer gives it again.
            if (!st.skip && hasParam && param != 0)
                indent_ = true;
        } else if (w == "par") {
            Paragraph();
        } else if (w == "line") {
            Text("\n");
        } else if (w == "tab") {
            Text("\t");
        } else if (w == "bullet") {
            Text("\xE2\x80\xA2");
        } else if (w == "emdash") {
            Text("\xE2\x80\x94");
        } else if (w == "endash") {
            Text("\xE2\x80\x93");
        } else if (w == "lquote") {
            Text("\xE2\x80\x98");
        } else if (w == "rquote") {
            Text("\xE2\x80\x99");
        } else if (w == "ldblquote") {
            Text("\xE2\x80\x9C");
        } else if (w == "rdblquote") {
            Text("\xE2\x80\x9D");
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            Text(w == "emspace" ? "\xE2\x80\x83" : w == "enspace" ? "\xE2\x80\x82" : "\xE2\x80\x85");
        } else if (w == "uc") {
            // Values from 0 to 9 are accepted and any other value is ignored.
            if (param >= 0 && param < 10)
                st.unicodeSkip = static_cast<int>(param);
        } else if (w == "u") {
            // \u takes one UTF-16 unit: characters beyond U+FFFF come as a surrogate pair.
            const uint32_t unit = static_cast<uint32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
            const int skip = st.unicodeSkip;
            if (unit >= 0xD800 && unit < 0xDC00) {
                highSurrogate_ = unit;
            } else {
                uint32_t cp = unit;
                if (unit >= 0xDC00 && unit < 0xE000)
                    cp = highSurrogate_ ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD;
                highSurrogate_ = 0;
                std::string utf8;
                AppendCodePoint(utf8, cp);
                Text(utf8);
            }
            SkipFallback(skip);
        } else {
            // Every word without a branch of its own is only checked for what it loses.
            Unkept(w, hasParam, param);
        }
    }

    // A word the reader does not act on: a destination is skipped, and each is counted with
    // what a save loses where it stands in the document.
    void Unkept(const std::string& w, bool hasParam, long param)
    {
        State& st = Top();
        // A destination makes its own group skipped. \pn also marks the group as numbering so its
        // list words still count, and \info marks the group so its children count Properties. This
        // makes {\info{\title x}} add Properties, while a \title outside \info adds nothing. Every
        // other kind counts only where the enclosing group is shown.
        if (const auto d = Destinations().find(w); d != Destinations().end()) {
            const bool shown = !ParentSkips();
            st.skip = true;
            st.numbering = w == "pn" && shown;
            st.info = w == "info";
            // The document's properties are the parts of its info destination, which is skipped.
            const bool inInfo = stack_.size() >= 2 && stack_[stack_.size() - 2].info;
            if (d->second && (d->second == Lost::Properties ? inInfo : shown))
                doc_.dropped.Add(*d->second);
            return;
        }
        // Words inside a skipped group count nothing, except inside \pn. Words inside the font and
        // colour tables count nothing either.
        if ((st.skip && !st.numbering) || st.dest == State::FontTable || st.dest == State::ColorTable)
            return;
        // A word found in neither table is Other, except that border prefixes give Borders and
        // table row and cell prefixes give Tables. For example, \trgaph108 adds Tables.
        WordRule rule{Lost::Other};
        if (const auto r = WordRules().find(w); r != WordRules().end())
            rule = r->second;
        else if (w.starts_with("brdr") || w.starts_with("pgbrdr"))
            rule.lost = Lost::Borders;
        else if (w.starts_with("tr") || w.starts_with("cl") || w.starts_with("tbl"))
            rule.lost = Lost::Tables; // a table row's and cell's properties
        // Inside \pn only list words count: \pndec adds Lists, while \pnindent counts nothing.
        if (st.numbering && rule.lost != Lost::Lists)
            return;
        // \sb240 adds Spacing, \sb0 adds nothing, and \qc adds Alignment whatever its value.
        if (rule.lost && (!hasParam || rule.unless == AnyValue || param != rule.unless))
            doc_.dropped.Add(*rule.lost);
    }

    // The end of a table row: its last cell's tab goes, and what follows is a paragraph of its own.
    void EndRow()
    {
        // Removes the tab left by the row's last \cell, and removes the run if that leaves it
        // empty. "a\tb\t" becomes "a\tb" before the row's paragraph ends.
        auto& runs = doc_.paragraphs.back().runs;
        if (!runs.empty() && runs.back().text.ends_with('\t')) {
            runs.back().text.pop_back();
            if (runs.back().text.empty())
                runs.pop_back();
        }
        Paragraph();
    }

    // The characters after \u that stand in for readers without Unicode.
    void SkipFallback(int count)
    {
        while (count > 0 && pos_ < s_.size()) {
            if (s_[pos_] == '\\' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'')
                pos_ += 4;
            else if (s_[pos_] == '{' || s_[pos_] == '}' || s_[pos_] == '\\')
                break;
            else
                ++pos_;
            --count;
        }
    }

    // An indent counts as dropped once its paragraph ends with text and without a bullet.
    void EndIndent()
    {
        // Runs when a paragraph ends, including the last one, which ends in Read.
        const auto& p = doc_.paragraphs.back();
        if (indent_ && !p.bullet && !p.runs.empty())
            doc_.dropped.Add(Lost::Indents);
    }

    void Paragraph()
    {
        // \par inside a skipped destination or a table adds no paragraph to the body.
        if (Top().skip || (Top().dest != State::Text && Top().dest != State::FieldResult))
            return;
        EndIndent();
        const bool bullet = doc_.paragraphs.back().bullet;
        doc_.paragraphs.emplace_back();
        // The new paragraph inherits the bullet, which is why Read drops a trailing empty
        // paragraph even when it is bulleted.
        doc_.paragraphs.back().bullet = bullet; // until the next \pard
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    uint32_t highSurrogate_ = 0; // the first half of a pair written as two \u
    bool indent_ = false;        // the paragraph's properties, until \pard, hold an indent
    // Never empty once Read has pushed the root state, and CloseGroup never pops that root.
    std::vector<State> stack_;
    Document doc_;
    // Maps font numbers to names, filled as the font table is read.
    std::map<int, std::string> fonts_;
    std::string fontName_;
    // Stays 0 when the document has no \deff.
    int defaultFont_ = 0;
    // Holds colours in table order with red in the low byte. Entries with no component are -1.
    std::vector<int32_t> colors_;
    int32_t red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    std::string fieldInst_;
    // Set when a HYPERLINK instruction ends and cleared when its result group ends.
    std::string link_;
    int styleFont_ = -1;         // \stshfloch: the default font of a word processor's styled text
    std::vector<Run> listText_;  // a list's number or bullet as text, until its group ends
};

// Decodes one UTF-8 sequence at i (advancing i); bad bytes come back as themselves.
uint32_t NextCodePoint(const std::string& s, std::size_t& i)
{
    // Requires i < s.size(). The lead byte sets how many continuation bytes follow, and their top
    // bits are not checked. C3 A9 gives (0x03<<6)|0x29 = 0xE9, and a lone 0x80 to 0xBF comes back
    // as its own value.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : b & 0x1Fu;
    if (extra == 0)
        return b;
    // A sequence cut short by the end of the string returns the bits read so far.
    for (; extra > 0 && i < s.size(); --extra)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    return cp;
}

std::string Escaped(const std::string& utf8)
{
    static const char* const Hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const uint32_t cp = NextCodePoint(utf8, i);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\n') {
            out += "\\line ";
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp >= 0x20 && cp < 0x80) {
            out += static_cast<char>(cp);
        } else {
            const std::string ansi = win1252::FromUtf8(utf8.substr(start, i - start));
            const auto a = ansi.empty() ? 0 : static_cast<unsigned char>(ansi[0]);
            // Windows-1252 conversion reporting '?' means the character is missing, unless the
            // character really is '?'. A byte below 0x20 is never written as \'hh, so é becomes
            // \'e9.
            if (ansi.size() == 1 && (a != '?' || cp == '?') && a >= 0x20) {
                out += "\\'";
                out += Hex[a >> 4];
                out += Hex[a & 15];
            } else if (cp < 0x20) {
                // i has already moved past the character, so it is simply dropped.
                continue; // control characters have no place in the text
            } else {
                // \u takes a signed 16-bit unit; beyond U+FFFF the character is a surrogate pair.
                auto unit = [&out](uint32_t u) {
                    const long v = u > 32767 ? static_cast<long>(u) - 65536 : static_cast<long>(u);
                    out += "\\u" + std::to_string(v) + "?";
                };
                if (cp > 0xFFFF) {
                    unit(0xD800 + ((cp - 0x10000) >> 10));
                    unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    unit(cp);
                }
            }
        }
    }
    return out;
}

} // namespace

Document ReadRtf(std::string_view rtf)
{
    // The temporary Reader only views rtf, which lives for the whole call.
    return Reader(rtf).Read();
}

std::string WriteRtf(const Document& doc)
{
    // The body is built first, so the tables list only the fonts and colours the runs use, in the
    // order they were first used.
    std::vector<std::string> fonts;
    std::vector<int32_t> colors;
    auto fontIndex = [&](const std::string& name) {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == name)
                return i;
        fonts.push_back(name);
        return fonts.size() - 1;
    };
    // Colour indexes start at 1, because entry 0 is the automatic entry written by the table's
    // leading ';'. A negative colour maps to 0 and is never written.
    auto colorIndex = [&](int32_t bgr) -> std::size_t {
        if (bgr < 0)
            return 0;
        for (std::size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == bgr)
                return i + 1;
        colors.push_back(bgr);
        return colors.size();
    };
    std::string body;
    for (const Paragraph& p : doc.paragraphs) {
        body += "\\pard";
        if (p.bullet)
            body += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'b7}}\\fi-360\\li360";
        body += ' ';
        for (const Run& r : p.runs) {
            // Every run starts from \plain, so no attribute of the previous run carries over.
            std::string format = "\\plain\\f" + std::to_string(fontIndex(r.font)) + "\\fs" +
                                 std::to_string(r.halfPoints);
            if (r.bold)
                format += "\\b";
            if (r.italic)
                format += "\\i";
            if (r.underline)
                format += "\\ul";
            if (r.strike)
                format += "\\strike";
            if (r.protect)
                format += "\\protect";
            if (r.color >= 0)
                format += "\\cf" + std::to_string(colorIndex(r.color));
            if (r.backColor >= 0)
                format += "\\highlight" + std::to_string(colorIndex(r.backColor));
            // Each run gets a group of its own, so its formatting ends with it.
            const std::string text = "{" + format + " " + Escaped(r.text) + "}";
            if (r.link.empty())
                body += text;
            else
                body += "{\\field{\\*\\fldinst HYPERLINK \"" + Escaped(r.link) + "\"}{\\fldrslt " + text + "}}";
        }
        // Every paragraph ends in \par, including the last one, and the reader drops the empty
        // paragraph that follows.
        body += "\\par\r\n";
    }
    // Even an empty document writes one font, so \deff0 names a font.
    if (fonts.empty())
        fonts.push_back(Run{}.font);
    // Declares code page 1252, to match the \'hh bytes that Escaped writes from Windows-1252.
    std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i)
        head += "{\\f" + std::to_string(i) + "\\fnil " + Escaped(fonts[i]) + ";}";
    head += "}\r\n{\\colortbl ;";
    for (int32_t c : colors)
        head += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                std::to_string((c >> 16) & 0xFF) + ";";
    head += "}\r\n";
    return head + body + "}\r\n";
}

} // namespace vexal::richtext
