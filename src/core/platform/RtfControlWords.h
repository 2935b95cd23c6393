#pragma once
// The RTF control words that the reader acts on, and what each one does; every other word is
// ignored.

#include <string_view>

namespace platform::rtf {

// Font and colour tables hold at most this many entries; further ones are ignored.
inline constexpr int maxTableEntries = 1024;

// The value of Action::FontFamilyClass (\fnil, \froman, \fswiss ...).
enum class FontFamily
{
    Any,
    Serif,
    SansSerif,
    Monospace,
    Script,
    Decorative
};

enum class Action
{
    Ignore,
    // Destinations: the group's text goes to a table, or nowhere.
    FontTable,
    ColorTable,
    SkipGroup,
    // Document and encoding.
    CodePage,       // value: the code page (\ansi, \mac, \pc, \pca)
    AnsiCodePage,   // \ansicpgN
    DefaultFont,    // \deffN
    UnicodeSkip,    // \ucN
    UnicodeChar,    // \uN
    Character,      // value: the character to insert (\bullet, \emdash, \tab, \line ...)
    ParagraphBreak, // \par, \sect, \page, \row
    // Paragraph formatting.
    ParagraphReset, // \pard
    Alignment,      // value: 0 left, 1 centre, 2 right, 3 justified
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabStop,
    // Character formatting.
    CharacterReset, // \plain
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    VerticalPosition, // value: 0 normal, 1 superscript, 2 subscript
    Capitals,         // value: 1 all capitals, 2 small capitals
    FontSize,
    Font,
    Foreground,
    Background,
    // Font and colour tables.
    FontCharset,
    FontFamilyClass, // value: a FontFamily
    Red,
    Green,
    Blue,
};

struct ControlWord
{
    Action action = Action::Ignore;
    int value = 0;
};

ControlWord lookupControlWord(std::string_view word);

} // namespace platform::rtf
