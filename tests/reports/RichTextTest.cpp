/*
 * Tests for the RTF reader and writer: recognising RTF by its opening bytes, reading text and
 * formatting into paragraphs of runs, and naming in `dropped` what a document holds but the reader
 * does not keep. `ReadRtf` turns RTF text into a `Document` of paragraphs, each a list of runs
 * carrying text, font, size in half points, colours, link and flags. `WriteRtf` goes the other
 * way. The later tests feed the writer's output back to the reader, so reader and writer must
 * agree on every attribute they share.
 */
#include "RichText.h"

#include <gtest/gtest.h>

using namespace vexal::richtext;
using TextRun = vexal::richtext::Run;

TEST(RichText, RecognisesRichTextByItsFirstBytes)
{
    EXPECT_TRUE(IsRichText("{\\rtf1\\ansi"));
    EXPECT_FALSE(IsRichText("Week 1    "));
    // Only the exact prefix counts: one leading space is enough to refuse it, and the empty string
    // is refused as well.
    EXPECT_FALSE(IsRichText(" {\\rtf1"));
    EXPECT_FALSE(IsRichText(""));
}

TEST(RichText, ReadsTheBreakdownReport)
{
    // The form the formula tester writes its breakdown in.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs20 \\b Title\\par\r\n"
                            "\\b\\ul Head\\par\r\n\\b0\\ulnone 1\\tab 2 \\{x\\} \\'e9\\par\r\n}\r\n";
    // Three `\par` give three paragraphs; the closing brace and line break after the last `\par`
    // add no fourth.
    const Document doc = ReadRtf(rtf);
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    // Paragraphs are joined by newlines, `\tab` becomes a tab character, `\{` and `\}` become
    // literal braces, and the code-page byte `\'e9` comes back as two UTF-8 bytes.
    EXPECT_EQ(doc.PlainText(), "Title\nHead\n1\t2 {x} \xC3\xA9");
    const TextRun& title = doc.paragraphs[0].runs.at(0);
    EXPECT_TRUE(title.bold);
    EXPECT_FALSE(title.underline);
    EXPECT_EQ(title.font, "Courier New");
    EXPECT_EQ(title.halfPoints, 20);
    EXPECT_TRUE(doc.paragraphs[1].runs.at(0).underline);
    EXPECT_FALSE(doc.paragraphs[2].runs.at(0).bold);
    // The font table, `\ansi` and `\deff0` are not reported as dropped; the reader keeps or uses
    // each of them.
    EXPECT_FALSE(doc.dropped.Any());
}

TEST(RichText, ReadsColoursLinksUnicodeAndSkipsUnknownDestinations)
{
    const std::string rtf =
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}{\\*\\generator Some;}"
        "{\\info{\\title T}}\\cf1 red\\highlight2 lit\\plain  \\u8364?\\uc2\\u8212\\'97\\'97!"
        "{\\field{\\*\\fldinst HYPERLINK \"http://x/vexalup.exe\"}{\\fldrslt get it}}\\par}";
    const Document doc = ReadRtf(rtf);
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const auto& runs = doc.paragraphs[0].runs;
    // Only a lower bound on the run count is checked, so the four runs asserted below are all the
    // test relies on.
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "red");
    EXPECT_EQ(runs[0].color, 255);
    EXPECT_EQ(runs[1].text, "lit");
    // Colours are packed with red in the low byte and green in the next, so `\highlight2` picks
    // the second colour-table entry (255,255,0), giving 255 | 255<<8.
    EXPECT_EQ(runs[1].backColor, 255 | (255 << 8));
    EXPECT_EQ(runs[2].text, " \xE2\x82\xAC\xE2\x80\x94!");
    EXPECT_EQ(runs[2].color, -1);
    EXPECT_EQ(runs[3].text, "get it");
    // The field's `HYPERLINK` instruction becomes the run's link and the `fldrslt` text its text,
    // while the skipped `\*\generator` and `\info` groups add nothing to the runs.
    EXPECT_EQ(runs[3].link, "http://x/vexalup.exe");
}

TEST(RichText, MalformedInputNeverReadsPastTheEnd)
{
    for (const std::string bad : {"{\\rtf1 \\", "{\\rtf1 \\'", "{\\rtf1 \\'4", "}}}{\\rtf1 a", "{\\rtf1\\u",
                                  "{\\rtf1\\fs999999999999 x}", "{\\rtf1{\\colortbl;}\\cf9 x\\highlight-1 y}"}) {
        const Document doc = ReadRtf(bad);
        // However malformed the input, the reader still returns at least one paragraph rather than
        // failing.
        EXPECT_FALSE(doc.paragraphs.empty()) << bad;
    }
}

// Whatever the reader does not keep is named, from what a word processor writes; what changes
// nothing the document shows is not.
TEST(RichText, NamesWhatItDoesNotKeep)
{
    // Each row pairs an RTF text with the exact list of names `dropped` should report, in order.
    // The last row, typical word-processor output, must report nothing.
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"{\\rtf1\\trowd\\cellx900 a\\cell b\\cell\\row}", {"tables"}},
        {"{\\rtf1{\\stylesheet{\\qc\\li9 S;}}\\li0\\qr a\\par\\pard\\fi-9\\par}", {"centred or aligned paragraphs"}},
        {"{\\rtf1\\ri360 a\\par}", {"indents"}},
        {"{\\rtf1{\\header\\pard\\plain Head\\par}{\\*\\shppict{\\pict\\pngblip 89}}{\\nonshppict{\\pict 01}}Body"
         "{\\super\\chftn}{\\footnote\\pard\\plain\\chftn Note}\\par}",
         {"page headers or footers", "footnotes", "pictures", "superscript or subscript text"}},
        {"{\\rtf1\\deff0\\stshfloch1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Calibri;}}{\\info{\\title T}}"
         "\\paperw11906\\pard\\plain\\s1\\sb240\\fs22 Body {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"
         "{\\*\\bkmkstart x}{\\*\\atnid P}\\chatn{\\*\\annotation c}\\page\\par}",
         {"line or paragraph spacing", "named styles", "comments", "fields such as page numbers or dates",
          "bookmarks", "page layout settings", "page or section breaks",
          "document properties such as a title or author"}},
        {"{\\rtf1{\\*\\newdest x}\\newword\\scaps a\\v b\\revised c\\tx720 d\\box e}",
         {"tab stops", "borders or shading", "character effects such as small capitals or double underlines",
          "hidden text", "tracked changes", "other formatting"}},
        {"{\\rtf1{\\listtext\\pard\\plain 1.\\tab}\\ls1 one\\par{\\listtext\\pard\\plain \\tab}\\ls2 Head\\par}",
         {"numbered or bulleted lists"}},
        // A word processor's document of plain text.
        {"{\\rtf1\\ansi\\deff3\\adeflang1025{\\fonttbl{\\f3\\froman\\fprq2\\fcharset0 DejaVu Serif;}}"
         "{\\*\\generator LibreOffice}{\\info{\\creatim\\yr0}}\\deftab709\\sectd\\pard\\plain \\s0\\rtlch\\af5"
         "\\afs24\\alang1081 \\ltrch\\lang1033\\hich\\af3\\loch\\nowidctlpar\\ltrpar\\cf0\\f3\\fs24\\ql{\\loch Plain}\\par}",
         {}},
    };
    for (const auto& [rtf, names] : rows)
        EXPECT_EQ(ReadRtf(rtf).dropped.Names(), names) << rtf;
    // Neither a footnote nor a header runs into the text; text that names no font has the
    // document's, a word processor's styled text its style font.
    EXPECT_EQ(ReadRtf(rows[3].first).PlainText(), "Body");
    // As the comment above says, the styled text takes its style font (font 1 here) rather than
    // the `\deff0` default.
    EXPECT_EQ(ReadRtf(rows[4].first).paragraphs[0].runs.at(0).font, "Calibri");
    EXPECT_EQ(ReadRtf(rows[7].first).paragraphs[0].runs.at(0).font, "DejaVu Serif");
    // Table cells are not kept as a table; their texts are joined by a tab.
    EXPECT_EQ(ReadRtf(rows[0].first).PlainText(), "a\tb");
    // The first item's list number stays in the text, while the item whose list text holds only a
    // tab reads as just "Head".
    EXPECT_EQ(ReadRtf(rows[6].first).PlainText(), "1.\tone\nHead");
}

TEST(RichText, WritesExactRtf)
{
    Document doc;
    Paragraph p;
    TextRun plain;
    plain.text = "a{b}\\ \xC3\xA9\xE2\x82\xAC\xE2\x88\x9E";
    TextRun bold = plain;
    bold.text = "B";
    bold.bold = true;
    bold.color = 255;
    bold.backColor = 255 | (255 << 8);
    p.runs = {plain, bold};
    Paragraph bulleted;
    bulleted.bullet = true;
    TextRun link;
    link.text = "site";
    link.link = "http://example.com/";
    link.font = "Arial";
    link.halfPoints = 24;
    bulleted.runs = {link};
    doc.paragraphs = {p, bulleted};
    // The writer's own bullet, link and colour markup must read back without reporting anything
    // dropped.
    EXPECT_FALSE(ReadRtf(WriteRtf(doc)).dropped.Any());
    EXPECT_EQ(WriteRtf(doc),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fnil Arial;}}\r\n"
              "{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\r\n"
              "\\pard {\\plain\\f0\\fs16 a\\{b\\}\\\\ \\'e9\\'80\\u8734?}"
              "{\\plain\\f0\\fs16\\b\\cf1\\highlight2 B}\\par\r\n"
              "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'b7}}\\fi-360\\li360 "
              "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt {\\plain\\f1\\fs24 site}}}\\par\r\n"
              "}\r\n");
}

TEST(RichText, WhatIsWrittenReadsBackTheSame)
{
    Document doc;
    // Each paragraph switches a different set of attributes on, so every flag is checked both set
    // and clear after the round trip.
    for (int i = 0; i < 3; ++i) {
        Paragraph p;
        p.bullet = i == 1;
        TextRun r;
        r.text = "line " + std::to_string(i) + "\ttab";
        r.italic = i == 0;
        r.underline = i == 2;
        r.strike = i == 2;
        r.protect = i == 1;
        // A colour of 153,153,102 packed red-low, so a non-default value that needs both
        // colour-table entries and a decoded value to match.
        r.color = i == 1 ? (153 | (153 << 8) | (102 << 16)) : -1;
        r.halfPoints = 16 + i * 2;
        p.runs.push_back(r);
        doc.paragraphs.push_back(p);
    }
    const Document back = ReadRtf(WriteRtf(doc));
    ASSERT_EQ(back.paragraphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TextRun& a = doc.paragraphs[i].runs[0];
        const TextRun& b = back.paragraphs[i].runs.at(0);
        EXPECT_EQ(back.paragraphs[i].bullet, doc.paragraphs[i].bullet) << i;
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(b.italic, a.italic);
        EXPECT_EQ(b.underline, a.underline);
        EXPECT_EQ(b.strike, a.strike);
        EXPECT_EQ(b.protect, a.protect);
        EXPECT_EQ(b.color, a.color);
        EXPECT_EQ(b.halfPoints, a.halfPoints);
    }
}

// Saving and opening again must give the same document: an empty bulleted paragraph at the end
// stays one paragraph, and characters beyond U+FFFF survive as surrogate pairs.
TEST(RichText, RoundTripsKeepTheDocument)
{
    Document doc;
    Paragraph first;
    TextRun r;
    r.text = "G clef \xF0\x9D\x84\x9E and smile \xF0\x9F\x98\x80, euro \xE2\x82\xAC";
    first.runs.push_back(r);
    doc.paragraphs.push_back(first);
    Paragraph bulleted;
    bulleted.bullet = true;
    doc.paragraphs.push_back(bulleted);

    const std::string once = WriteRtf(doc);
    // 0x1D11E - 0x10000 = 0xD11E splits into 0xD834 and 0xDD1E, which as signed 16-bit values are
    // -10188 and -8930.
    EXPECT_NE(once.find("\\u-10188?\\u-8930?"), std::string::npos) << once; // U+1D11E as a pair
    Document back = ReadRtf(once);
    // Reading and writing three more times checks the result is stable, not just correct once.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(back.paragraphs.size(), 2u) << "round " << round;
        EXPECT_TRUE(back.paragraphs[1].bullet);
        // The empty bulleted paragraph must come back with no runs at all, not an empty run.
        EXPECT_TRUE(back.paragraphs[1].runs.empty());
        ASSERT_EQ(back.paragraphs[0].runs.size(), 1u);
        EXPECT_EQ(back.paragraphs[0].runs[0].text, r.text);
        back = ReadRtf(WriteRtf(back));
    }
    // After the repeated rounds the written bytes must equal the first output exactly.
    EXPECT_EQ(WriteRtf(back), once);
    EXPECT_FALSE(back.dropped.Any()); // a bullet's own indent is kept
    // A lone half of a pair reads as the replacement character, never as a broken byte sequence.
    EXPECT_EQ(ReadRtf("{\\rtf1 a\\u-8418?b}").paragraphs[0].runs.at(0).text, "a\xEF\xBF\xBD" "b");
}
