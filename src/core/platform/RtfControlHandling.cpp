// What the builder does with control words and control symbols, by destination.

#include "platform/RtfControlWords.h"
#include "platform/RtfDocumentBuilder.h"

#include <algorithm>

namespace platform::rtf {

namespace {
// Paragraphs with more explicit tab stops than this keep the first ones.
constexpr int maxTabStops = 64;
// \ucN beyond this is broken input; skipping stops at the group's end anyway.
constexpr int maxUnicodeSkip = 255;

bool toggle(const RtfToken& token)
{
    return !token.hasParameter || token.parameter != 0;
}

int parameter(const RtfToken& token, int otherwise)
{
    return token.hasParameter ? token.parameter : otherwise;
}

// \uN is a signed 16-bit number: negative values stand for code units above 0x7FFF.
QString unicodeCharacter(int value)
{
    if (value < 0 && value >= -32768)
        value += 65536;
    if (value < 0 || value > 0x10FFFF)
        return QString(QChar(QChar::ReplacementCharacter));
    if (value > 0xFFFF) {
        const char32_t codePoint = static_cast<char32_t>(value);
        return QString::fromUcs4(&codePoint, 1);
    }
    return QString(QChar(static_cast<char16_t>(value)));
}
} // namespace

void RtfDocumentBuilder::controlWord(const RtfToken& token)
{
    if (skipFallback())
        return;
    const ControlWord word = lookupControlWord(token.word);
    if (word.action == Action::UnicodeChar) {
        if (token.hasParameter) {
            appendText(unicodeCharacter(token.parameter));
            m_fallbackToSkip = m_state.unicodeSkip;
        }
        return;
    }
    if (word.action == Action::Character) {
        if (m_state.destination == Destination::Text)
            appendText(QString(QChar(static_cast<char16_t>(word.value))));
        return;
    }
    flushText();
    if (word.action == Action::UnicodeSkip) {
        m_state.unicodeSkip = std::clamp(parameter(token, 1), 0, maxUnicodeSkip);
        return;
    }
    switch (m_state.destination) {
    case Destination::Text:
        textWord(word, token);
        break;
    case Destination::FontTable:
        fontTableWord(word, token);
        break;
    case Destination::ColorTable:
        if (word.action == Action::Red)
            m_red = std::clamp(parameter(token, 0), 0, 255);
        else if (word.action == Action::Green)
            m_green = std::clamp(parameter(token, 0), 0, 255);
        else if (word.action == Action::Blue)
            m_blue = std::clamp(parameter(token, 0), 0, 255);
        else if (word.action == Action::SkipGroup)
            m_state.destination = Destination::Skip;
        break;
    case Destination::Skip:
        break;
    }
}

void RtfDocumentBuilder::textWord(const ControlWord& word, const RtfToken& token)
{
    CharacterProperties& chars = m_state.characters;
    ParagraphProperties& paragraph = m_state.paragraph;
    switch (word.action) {
    case Action::FontTable:
        m_state.destination = Destination::FontTable;
        m_font = FontEntry{};
        break;
    case Action::ColorTable:
        m_state.destination = Destination::ColorTable;
        m_red = m_green = m_blue = -1;
        break;
    case Action::SkipGroup:
        m_state.destination = Destination::Skip;
        break;
    case Action::CodePage:
        m_codePage = word.value;
        break;
    case Action::AnsiCodePage:
        // Code pages that we cannot decode read as Windows-1252, the usual one.
        m_codePage =
            token.hasParameter && token.parameter > 0 && m_codePages.isSupported(token.parameter)
                ? token.parameter
                : 1252;
        break;
    case Action::DefaultFont:
        m_defaultFont = parameter(token, 0);
        break;
    case Action::ParagraphBreak:
        paragraphBreak();
        break;
    case Action::ParagraphReset:
        paragraph = ParagraphProperties{};
        break;
    case Action::Alignment:
        paragraph.alignment = word.value;
        break;
    case Action::LeftIndent:
        paragraph.leftTwips = parameter(token, 0);
        break;
    case Action::RightIndent:
        paragraph.rightTwips = parameter(token, 0);
        break;
    case Action::FirstIndent:
        paragraph.firstTwips = parameter(token, 0);
        break;
    case Action::SpaceBefore:
        paragraph.beforeTwips = parameter(token, 0);
        break;
    case Action::SpaceAfter:
        paragraph.afterTwips = parameter(token, 0);
        break;
    case Action::LineSpacing:
        paragraph.lineSpacing = parameter(token, 0);
        break;
    case Action::LineMultiple:
        paragraph.lineMultiple = parameter(token, 0) != 0;
        break;
    case Action::TabStop:
        if (token.hasParameter && paragraph.tabTwips.size() < maxTabStops)
            paragraph.tabTwips.append(token.parameter);
        break;
    case Action::CharacterReset:
        chars = CharacterProperties{};
        break;
    case Action::Bold:
        chars.bold = toggle(token);
        break;
    case Action::Italic:
        chars.italic = toggle(token);
        break;
    case Action::Underline:
        chars.underline = toggle(token);
        break;
    case Action::UnderlineNone:
        chars.underline = false;
        break;
    case Action::Strike:
        chars.strike = toggle(token);
        break;
    case Action::Hidden:
        chars.hidden = toggle(token);
        break;
    case Action::VerticalPosition:
        chars.verticalPosition = word.value;
        break;
    case Action::Capitals:
        chars.capitals = toggle(token) ? word.value : 0;
        break;
    case Action::FontSize:
        chars.halfPoints = token.hasParameter && token.parameter > 0 ? token.parameter : 24;
        break;
    case Action::Font:
        if (token.hasParameter)
            chars.font = token.parameter;
        break;
    case Action::Foreground:
        chars.foreground = parameter(token, 0);
        break;
    case Action::Background:
        chars.background = parameter(token, 0);
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::fontTableWord(const ControlWord& word, const RtfToken& token)
{
    switch (word.action) {
    case Action::Font:
        if (!m_font.name.trimmed().isEmpty())
            commitFont();
        m_font = FontEntry{};
        m_fontNumber = parameter(token, 0);
        break;
    case Action::FontCharset:
        m_font.codePage = codePageForCharset(parameter(token, 0));
        break;
    case Action::FontFamilyClass:
        m_font.hint = static_cast<QFont::StyleHint>(word.value);
        break;
    case Action::SkipGroup:
        m_state.destination = Destination::Skip;
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::controlSymbol(char16_t symbol)
{
    if (skipFallback())
        return;
    switch (symbol) {
    case u'\\':
    case u'{':
    case u'}':
        appendText(QString(QChar(symbol)));
        break;
    case u'~':
        appendText(QString(QChar(QChar::Nbsp)));
        break;
    case u'-':
        appendText(QString(QChar(QChar::SoftHyphen)));
        break;
    case u'_':
        appendText(QString(QChar(0x2011))); // non-breaking hyphen
        break;
    case u'*':
        // An optional destination: a reader that does not know it skips the group.
        flushText();
        m_state.destination = Destination::Skip;
        break;
    case u'\n':
        paragraphBreak(); // a backslash before a line end is \par
        break;
    default:
        break;
    }
}

} // namespace platform::rtf
