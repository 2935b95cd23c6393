// What the builder does with the control words that format the text, and with the entries of
// the font and colour tables.

#include "platform/RtfControlWords.h"
#include "platform/RtfDocumentBuilder.h"

#include <algorithm>

namespace platform::rtf {

namespace {
// Paragraphs with more explicit tab stops than this keep the first ones.
constexpr int maxTabStops = 64;

// Gives Qt's font matching a fallback class when the named family is missing. Any, and any value
// outside the enum, become AnyStyle.
QFont::StyleHint styleHint(FontFamily family)
{
    switch (family) {
    case FontFamily::Serif:
        return QFont::Serif;
    case FontFamily::SansSerif:
        return QFont::SansSerif;
    case FontFamily::Monospace:
        return QFont::TypeWriter;
    case FontFamily::Script:
        return QFont::Cursive;
    case FontFamily::Decorative:
        return QFont::Decorative;
    case FontFamily::Any:
        break;
    }
    return QFont::AnyStyle;
}
} // namespace

// Changes only m_formatting, which groupSaved and groupRestored push and pop, so a change lasts
// until its group closes. Values are stored as RTF gives them; charFormat and blockFormat clamp
// and convert them when text or a paragraph mark is written.
void RtfDocumentBuilder::textWord(const ControlWord& word, const RtfToken& token)
{
    CharacterProperties& chars = m_formatting.characters;
    ParagraphProperties& paragraph = m_formatting.paragraph;
    switch (word.action) {
    case Action::ParagraphReset:
        // \pard resets only paragraph properties and leaves character formatting; \plain below
        // does the reverse.
        paragraph = ParagraphProperties{};
        break;
    case Action::Alignment:
        paragraph.alignment = word.value;
        break;
    case Action::LeftIndent:
        paragraph.leftTwips = token.parameterOr(0);
        break;
    case Action::RightIndent:
        paragraph.rightTwips = token.parameterOr(0);
        break;
    case Action::FirstIndent:
        paragraph.firstTwips = token.parameterOr(0);
        break;
    case Action::SpaceBefore:
        paragraph.beforeTwips = token.parameterOr(0);
        break;
    case Action::SpaceAfter:
        paragraph.afterTwips = token.parameterOr(0);
        break;
    case Action::LineSpacing:
        paragraph.lineSpacing = token.parameterOr(0);
        break;
    case Action::LineMultiple:
        // Any nonzero \slmult makes \sl proportional; otherwise blockFormat ignores the spacing.
        paragraph.lineMultiple = token.parameterOr(0) != 0;
        break;
    case Action::TabStop:
        // Stops add up within a paragraph until \pard. Beyond 64 they are dropped, and a \tx
        // without a number adds nothing.
        if (token.hasParameter && paragraph.tabTwips.size() < maxTabStops)
            paragraph.tabTwips.append(token.parameter);
        break;
    case Action::CharacterReset:
        chars = CharacterProperties{};
        break;
    case Action::Bold:
        chars.bold = token.isOn();
        break;
    case Action::Italic:
        chars.italic = token.isOn();
        break;
    case Action::Underline:
        chars.underline = token.isOn();
        break;
    case Action::UnderlineNone:
        chars.underline = false;
        break;
    case Action::Strike:
        chars.strike = token.isOn();
        break;
    case Action::Hidden:
        chars.hidden = token.isOn();
        break;
    case Action::VerticalPosition:
        chars.verticalPosition = word.value;
        break;
    case Action::Capitals:
        // \caps stores 1 and \scaps stores 2. Switching either off clears both, so \scaps0 also
        // ends \caps.
        chars.capitals = token.isOn() ? word.value : 0;
        break;
    case Action::FontSize:
        // \fs with no number, or with zero or a negative number, goes back to 24 half-points.
        // \fs20 gives 10 pt once charFormat halves it.
        chars.halfPoints = token.hasParameter && token.parameter > 0 ? token.parameter : 24;
        break;
    case Action::Font:
        // A \f with no number keeps the current font.
        if (token.hasParameter)
            chars.font = token.parameter;
        break;
    case Action::Foreground:
        // Index 0 stays unset, because ColorTable::find returns nothing for indexes of 0 or below,
        // so \cf0 keeps the default colour.
        chars.foreground = token.parameterOr(0);
        break;
    case Action::Background:
        chars.background = token.parameterOr(0);
        break;
    default:
        break;
    }
}

// FontTable::add trims the name and ignores empty names. Once the table is full it only replaces
// numbers it already holds.
void RtfDocumentBuilder::fontEntry(int number, const QString& name, int codePage, FontFamily family)
{
    m_fonts.add(number, FontEntry{name, codePage, styleHint(family)});
}

void RtfDocumentBuilder::colorEntry(int red, int green, int blue)
{
    // When all three components are negative, the entry holds no colour but still takes an index,
    // so the entries after it keep their numbers. A single negative component becomes 0, so (-1,
    // 128, 255) gives (0, 128, 255).
    if (red < 0 && green < 0 && blue < 0)
        m_colors.add(std::nullopt);
    else
        m_colors.add(QColor(std::max(red, 0), std::max(green, 0), std::max(blue, 0)));
}

} // namespace platform::rtf
