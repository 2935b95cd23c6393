/*
 * Maps each control word's name to an Action and an optional value. The map is built into a hash
 * table on the first lookup. Several words share one Action and differ only in the value, such as
 * the character to insert or the alignment code. A word that is not in the table comes back as a
 * default ControlWord with Action::Ignore. Lookups are case-sensitive, so "mmathPr" must match
 * exactly.
 */
#include "platform/RtfControlWords.h"

#include <QChar>

#include <unordered_map>

namespace platform::rtf {

namespace {

using Table = std::unordered_map<std::string_view, ControlWord>;

// emplace never overwrites, so a word listed twice keeps its first meaning.
void addAll(Table& table, std::initializer_list<std::string_view> words, ControlWord meaning)
{
    for (std::string_view word : words)
        table.emplace(word, meaning);
}

Table makeTable()
{
    Table t;
    // These two destinations send their group's text to the font and colour tables instead of the
    // page.
    t.emplace("fonttbl", ControlWord{Action::FontTable});
    t.emplace("colortbl", ControlWord{Action::ColorTable});
    // Groups whose content is never shown: document properties, tables we do not use,
    // pictures, embedded objects, headers and footers, notes, field instructions.
    addAll(t,
           {"stylesheet",
            "info",
            "header",
            "headerl",
            "headerr",
            "headerf",
            "footer",
            "footerl",
            "footerr",
            "footerf",
            "pict",
            "object",
            "objdata",
            "result",
            "fldinst",
            "footnote",
            "annotation",
            "atnid",
            "atnauthor",
            "atntime",
            "atnref",
            "listtable",
            "listoverridetable",
            "revtbl",
            "rsidtbl",
            "filetbl",
            "pgdsctbl",
            "themedata",
            "colorschememapping",
            "latentstyles",
            "datastore",
            "xmlnstbl",
            "mmathPr",
            "nonshppict",
            "shp",
            "shpinst",
            "shprslt",
            "private",
            "pn",
            "txe",
            "xe",
            "tc",
            "bkmkstart",
            "bkmkend",
            "generator",
            "template",
            "docvar",
            "userprops",
            "ftnsep",
            "ftnsepc",
            "ftncn",
            "aftnsep",
            "aftnsepc",
            "aftncn",
            "do",
            "fldtype",
            "formfield",
            "background",
            "listpicture",
            "protusertbl",
            "pgptbl",
            "title",
            "subject",
            "author",
            "operator",
            "keywords",
            "comment",
            "doccomm",
            "company"},
           ControlWord{Action::SkipGroup});

    // These words carry their code page as the value; \ansicpg below takes it from its number
    // instead.
    t.emplace("ansi", ControlWord{Action::CodePage, 1252});
    t.emplace("mac", ControlWord{Action::CodePage, 10000});
    t.emplace("pc", ControlWord{Action::CodePage, 437});
    t.emplace("pca", ControlWord{Action::CodePage, 850});
    t.emplace("ansicpg", ControlWord{Action::AnsiCodePage});
    t.emplace("deff", ControlWord{Action::DefaultFont});
    t.emplace("uc", ControlWord{Action::UnicodeSkip});
    t.emplace("u", ControlWord{Action::UnicodeChar});

    t.emplace("tab", ControlWord{Action::Character, u'\t'});
    // Table cells become tabs and \row a paragraph break, so each row of a table reads as one
    // tab-separated line.
    t.emplace("cell", ControlWord{Action::Character, u'\t'});
    t.emplace("nestcell", ControlWord{Action::Character, u'\t'});
    // U+2028 breaks the line inside the current paragraph without starting a new block.
    t.emplace("line", ControlWord{Action::Character, QChar::LineSeparator});
    t.emplace("bullet", ControlWord{Action::Character, 0x2022});
    t.emplace("emdash", ControlWord{Action::Character, 0x2014});
    t.emplace("endash", ControlWord{Action::Character, 0x2013});
    t.emplace("emspace", ControlWord{Action::Character, 0x2003});
    t.emplace("enspace", ControlWord{Action::Character, 0x2002});
    t.emplace("qmspace", ControlWord{Action::Character, 0x2005});
    t.emplace("lquote", ControlWord{Action::Character, 0x2018});
    t.emplace("rquote", ControlWord{Action::Character, 0x2019});
    t.emplace("ldblquote", ControlWord{Action::Character, 0x201C});
    t.emplace("rdblquote", ControlWord{Action::Character, 0x201D});
    t.emplace("zwj", ControlWord{Action::Character, 0x200D});
    t.emplace("zwnj", ControlWord{Action::Character, 0x200C});
    // Section and page breaks are kept only as paragraph breaks; the page itself is never broken.
    addAll(t, {"par", "sect", "page", "row", "nestrow"}, ControlWord{Action::ParagraphBreak});

    t.emplace("pard", ControlWord{Action::ParagraphReset});
    // These values index the alignment array in blockFormat, which clamps them to 0-3.
    t.emplace("ql", ControlWord{Action::Alignment, 0});
    t.emplace("qc", ControlWord{Action::Alignment, 1});
    t.emplace("qr", ControlWord{Action::Alignment, 2});
    t.emplace("qj", ControlWord{Action::Alignment, 3});
    t.emplace("li", ControlWord{Action::LeftIndent});
    t.emplace("ri", ControlWord{Action::RightIndent});
    t.emplace("fi", ControlWord{Action::FirstIndent});
    t.emplace("sb", ControlWord{Action::SpaceBefore});
    t.emplace("sa", ControlWord{Action::SpaceAfter});
    t.emplace("sl", ControlWord{Action::LineSpacing});
    t.emplace("slmult", ControlWord{Action::LineMultiple});
    t.emplace("tx", ControlWord{Action::TabStop});

    t.emplace("plain", ControlWord{Action::CharacterReset});
    t.emplace("b", ControlWord{Action::Bold});
    t.emplace("i", ControlWord{Action::Italic});
    addAll(t,
           {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
            "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
            "ulwave"},
           ControlWord{Action::Underline});
    t.emplace("ulnone", ControlWord{Action::UnderlineNone});
    t.emplace("strike", ControlWord{Action::Strike});
    // Double strikethrough is shown as a single strike.
    t.emplace("striked", ControlWord{Action::Strike});
    t.emplace("v", ControlWord{Action::Hidden});
    t.emplace("nosupersub", ControlWord{Action::VerticalPosition, 0});
    t.emplace("super", ControlWord{Action::VerticalPosition, 1});
    t.emplace("sub", ControlWord{Action::VerticalPosition, 2});
    t.emplace("caps", ControlWord{Action::Capitals, 1});
    t.emplace("scaps", ControlWord{Action::Capitals, 2});
    t.emplace("fs", ControlWord{Action::FontSize});
    t.emplace("f", ControlWord{Action::Font});
    t.emplace("cf", ControlWord{Action::Foreground});
    // All three words select a background by colour-table index.
    addAll(t, {"highlight", "cb", "chcbpat"}, ControlWord{Action::Background});

    // Font-table words; \fcharset gives a charset number that codePageForCharset can turn into a
    // code page.
    t.emplace("fcharset", ControlWord{Action::FontCharset});
    t.emplace("fnil", ControlWord{Action::FontFamilyClass, int(FontFamily::Any)});
    t.emplace("froman", ControlWord{Action::FontFamilyClass, int(FontFamily::Serif)});
    t.emplace("fswiss", ControlWord{Action::FontFamilyClass, int(FontFamily::SansSerif)});
    t.emplace("fmodern", ControlWord{Action::FontFamilyClass, int(FontFamily::Monospace)});
    t.emplace("fscript", ControlWord{Action::FontFamilyClass, int(FontFamily::Script)});
    t.emplace("fdecor", ControlWord{Action::FontFamilyClass, int(FontFamily::Decorative)});
    // \ftech and \fbidi have no matching Qt style hint, so they count as Any.
    t.emplace("ftech", ControlWord{Action::FontFamilyClass, int(FontFamily::Any)});
    t.emplace("fbidi", ControlWord{Action::FontFamilyClass, int(FontFamily::Any)});
    t.emplace("red", ControlWord{Action::Red});
    t.emplace("green", ControlWord{Action::Green});
    t.emplace("blue", ControlWord{Action::Blue});
    return t;
}

} // namespace

// The table's keys refer to string literals, which have static storage, so keys remain valid. A
// lookup by string_view needs no copy of the word.
ControlWord lookupControlWord(std::string_view word)
{
    // Built once on the first call, even when several threads make that call at the same time.
    static const Table table = makeTable();
    const auto found = table.find(word);
    // Unknown words come back with Action::Ignore.
    return found == table.end() ? ControlWord{} : found->second;
}

} // namespace platform::rtf
