#include "platform/RtfTextReader.h"

#include <algorithm>

namespace platform::rtf {

namespace {
// A font name longer than this is broken input; the rest of it is dropped.
constexpr qsizetype maxFontNameLength = 256;
// \ucN beyond this is broken input; skipping stops at the group's end anyway.
constexpr int maxUnicodeSkip = 255;

// \uN is a signed 16-bit number: negative values stand for code units above 0x7FFF.
QString unicodeCharacter(int value)
{
    if (value < 0 && value >= -32768)
        value += 65536;
    if (value < 0 || value > 0x10FFFF)
        return QString(QChar(QChar::ReplacementCharacter));
    // A value above 0xFFFF is one code point and comes out as a surrogate pair.
    if (value > 0xFFFF) {
        const char32_t codePoint = static_cast<char32_t>(value);
        return QString::fromUcs4(&codePoint, 1);
    }
    return QString(QChar(static_cast<char16_t>(value)));
}

// The text of a control symbol that stands for a character; empty for the others.
QString symbolText(char16_t symbol)
{
    switch (symbol) {
    case u'\\':
    case u'{':
    case u'}':
        return QString(QChar(symbol));
    case u'~':
        return QString(QChar(QChar::Nbsp));
    case u'-':
        return QString(QChar(QChar::SoftHyphen));
    case u'_':
        return QString(QChar(0x2011)); // non-breaking hyphen
    // Other symbols show nothing; '*' and a line end are handled by controlSymbol before this is
    // asked.
    default:
        return QString();
    }
}
} // namespace

void RtfTextReader::read(QStringView rtf)
{
    RtfTokenizer tokenizer(rtf);
    // m_done is set by the end of input, by the outermost group closing, or by stop() called from
    // a subclass callback.
    while (!m_done) {
        const RtfToken token = tokenizer.next();
        switch (token.kind) {
        case RtfToken::Kind::End:
            finish(); // truncated input: show what there is
            m_done = true;
            break;
        case RtfToken::Kind::GroupStart:
            groupStart();
            break;
        case RtfToken::Kind::GroupEnd:
            groupEnd();
            break;
        case RtfToken::Kind::ControlWord:
            controlWord(token);
            break;
        case RtfToken::Kind::ControlSymbol:
            controlSymbol(token.symbol);
            break;
        case RtfToken::Kind::HexByte:
            if (!skipFallback())
                appendByte(token.byte);
            break;
        case RtfToken::Kind::Text:
            text(token.text);
            break;
        }
    }
}

void RtfTextReader::stop()
{
    // Pending text is dropped, and m_stopped keeps flushText, paragraphBreak and finish from
    // handing anything more over.
    m_text.clear();
    m_stopped = true;
    m_done = true;
}

void RtfTextReader::groupStart()
{
    flushText();
    m_fallbackToSkip = 0;
    // A group beyond the depth limit is only counted, not pushed, so state changes made inside it
    // stay in force after its '}', and groupSaved is not called.
    if (m_stack.size() >= static_cast<size_t>(maxGroupDepth)) {
        ++m_flattenedGroups;
        return;
    }
    m_stack.push_back(m_state);
    groupSaved();
}

void RtfTextReader::groupEnd()
{
    flushText();
    m_fallbackToSkip = 0;
    // The '}' of a counted group only uncounts it; no state is restored.
    if (m_flattenedGroups > 0) {
        --m_flattenedGroups;
        return;
    }
    // This is also where a {\fN ...} entry group ends inside the font table.
    if (m_state.destination == Destination::FontTable)
        commitFont(); // an entry without its closing semicolon
    // The first '{' pushed the initial state, so a size of 1 means the document's own group is
    // closing; a '}' with nothing pushed also ends reading.
    if (m_stack.size() <= 1) {
        // The document's own group closes: whatever follows is not part of it.
        finish();
        m_done = true;
        return;
    }
    m_state = m_stack.back();
    m_stack.pop_back();
    groupRestored();
}

// After \uN, the next \ucN characters (text, \'hh or control words) are the fallback for
// readers without Unicode, and are dropped.
bool RtfTextReader::skipFallback()
{
    if (m_fallbackToSkip <= 0)
        return false;
    --m_fallbackToSkip;
    return true;
}

void RtfTextReader::controlWord(const RtfToken& token)
{
    // A control word inside the fallback counts as one character and is ignored, even \par.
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
        // Character words join the current run without a flush; outside text they are dropped, so
        // they never reach a font name.
        if (m_state.destination == Destination::Text)
            appendText(QString(QChar(static_cast<char16_t>(word.value))));
        return;
    }
    // Every other word hands the pending text over first, so a formatting change applies only to
    // text after it.
    flushText();
    if (word.action == Action::UnicodeSkip) {
        m_state.unicodeSkip = std::clamp(token.parameterOr(1), 0, maxUnicodeSkip);
        return;
    }
    switch (m_state.destination) {
    case Destination::Text:
        readTextWord(word, token);
        break;
    case Destination::FontTable:
        fontTableWord(word, token);
        break;
    case Destination::ColorTable:
        colorTableWord(word, token);
        break;
    // In a skipped group every word is ignored, so only the group's '}' ends the skip.
    case Destination::Skip:
        break;
    }
}

void RtfTextReader::readTextWord(const ControlWord& word, const RtfToken& token)
{
    switch (word.action) {
    case Action::FontTable:
        m_state.destination = Destination::FontTable;
        // The font number is kept until the next \fN sets it.
        m_font = PendingFont{};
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
        m_defaultFont = token.parameterOr(0);
        break;
    case Action::ParagraphBreak:
        paragraphBreak();
        break;
    case Action::CharacterReset:
        // Only the reader's own state is reset here; other formatting is left to textWord.
        m_state.hidden = false;
        m_state.font = -1;
        break;
    case Action::Hidden:
        m_state.hidden = token.isOn();
        break;
    case Action::Font:
        if (token.hasParameter)
            m_state.font = token.parameter;
        break;
    default:
        break;
    }
    // Called for every word of the text destination after the state above is updated, so the
    // subclass sees, for example, the new destination.
    textWord(word, token);
}

void RtfTextReader::fontTableWord(const ControlWord& word, const RtfToken& token)
{
    switch (word.action) {
    case Action::Font:
        // A named pending entry is committed before the next \fN; usually its ';' has already
        // committed and emptied it.
        if (!m_font.name.trimmed().isEmpty())
            commitFont();
        m_font = PendingFont{};
        m_fontNumber = token.parameterOr(0);
        break;
    case Action::FontCharset:
        m_font.codePage = codePageForCharset(token.parameterOr(0));
        break;
    case Action::FontFamilyClass:
        m_font.family = static_cast<FontFamily>(word.value);
        break;
    case Action::SkipGroup:
        m_state.destination = Destination::Skip;
        break;
    default:
        break;
    }
}

void RtfTextReader::colorTableWord(const ControlWord& word, const RtfToken& token)
{
    // Components are clamped to 0..255; one not given stays -1 until the ';' commits, so a bare
    // ";" gives (-1, -1, -1), the automatic colour.
    if (word.action == Action::Red)
        m_red = std::clamp(token.parameterOr(0), 0, 255);
    else if (word.action == Action::Green)
        m_green = std::clamp(token.parameterOr(0), 0, 255);
    else if (word.action == Action::Blue)
        m_blue = std::clamp(token.parameterOr(0), 0, 255);
    else if (word.action == Action::SkipGroup)
        m_state.destination = Destination::Skip;
}

void RtfTextReader::controlSymbol(char16_t symbol)
{
    if (skipFallback())
        return;
    switch (symbol) {
    case u'*':
        // An optional destination: a reader that does not know it skips the group.
        flushText();
        // The skip lasts to the end of the current group, since '}' restores the saved
        // destination.
        m_state.destination = Destination::Skip;
        break;
    case u'\n':
        // The tokenizer turns a backslash before CR into '\n' as well.
        paragraphBreak(); // a backslash before a line end is \par
        break;
    default:
        if (const QString shown = symbolText(symbol); !shown.isEmpty())
            appendText(shown);
        break;
    }
}

void RtfTextReader::text(QStringView run)
{
    // In raw-bytes mode each character from 0x80 up is one file byte to decode; ASCII stays text
    // as it stands.
    const auto isByte = [this](QChar c) { return m_rawBytes && c.unicode() >= 0x80; };
    qsizetype i = 0;
    while (i < run.size()) {
        if (skipFallback()) {
            ++i;
        } else if (isByte(run[i])) {
            appendByte(static_cast<unsigned char>(run[i].unicode()));
            ++i;
        } else {
            // The longest run without bytes is passed on in one piece.
            qsizetype end = i + 1;
            while (end < run.size() && !isByte(run[end]))
                ++end;
            appendText(run.sliced(i, end - i).toString());
            i = end;
        }
    }
}

void RtfTextReader::appendByte(unsigned char byte)
{
    const int page = codePage();
    // Bytes are buffered so that the bytes of a multi-byte character decode together; a change of
    // code page ends the buffered run.
    if (!m_bytes.isEmpty() && page != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = page;
    m_bytes.append(static_cast<char>(byte));
}

void RtfTextReader::appendText(const QString& text)
{
    // Pending bytes go first, keeping the text in order.
    flushBytes();
    route(text);
}

void RtfTextReader::route(const QString& text)
{
    switch (m_state.destination) {
    case Destination::Text:
        // Hidden text is decoded and then dropped.
        if (!m_state.hidden)
            m_text.append(text);
        break;
    case Destination::FontTable:
        for (const QChar c : text) {
            // A ';' ends an entry; characters past 256 are dropped, but the entry is still
            // committed.
            if (c == u';')
                commitFont();
            else if (m_font.name.size() < maxFontNameLength)
                m_font.name.append(c);
        }
        break;
    case Destination::ColorTable:
        // In the colour table only ';' counts; any other text is ignored.
        for (const QChar c : text) {
            if (c == u';')
                commitColor();
        }
        break;
    case Destination::Skip:
        break;
    }
}

void RtfTextReader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // Decoded by the page in force when the bytes came, then routed by the current destination.
    const QString text = m_codePages.decode(m_bytesCodePage, m_bytes);
    m_bytes.clear();
    route(text);
}

void RtfTextReader::flushText()
{
    flushBytes();
    if (m_text.isEmpty())
        return;
    const QString text = cleanText(m_text);
    m_text.clear();
    // Cleaning may empty the text, and then nothing is handed over.
    if (text.isEmpty() || m_stopped)
        return;
    insertText(text);
}

void RtfTextReader::paragraphBreak()
{
    flushText();
    // \par outside the text destination only flushes.
    if (m_state.destination != Destination::Text || m_stopped)
        return;
    paragraphMark();
}

void RtfTextReader::finish()
{
    flushText();
    // Input that ends, for example, inside the font table gives no finished() call.
    if (m_stopped || m_state.destination != Destination::Text)
        return;
    finished();
}

// A font without a name is no entry; a full table takes new fonts no more.
void RtfTextReader::commitFont()
{
    flushBytes();
    // A full table can still replace a number it holds but takes no new one; fontEntry is called
    // for every commit whether it is named or the table is full.
    const bool full = m_fontCodePages.size() >= static_cast<size_t>(maxTableEntries) &&
                      !m_fontCodePages.contains(m_fontNumber);
    if (!m_font.name.trimmed().isEmpty() && !full)
        m_fontCodePages[m_fontNumber] = m_font.codePage;
    fontEntry(m_fontNumber, m_font.name, m_font.codePage, m_font.family);
    m_font = PendingFont{};
}

void RtfTextReader::commitColor()
{
    colorEntry(m_red, m_green, m_blue);
    m_red = m_green = m_blue = -1;
}

// Bytes are decoded by the current font's charset where it names one, else by the document's
// code page.
int RtfTextReader::codePage()
{
    int page = 0;
    // While reading the font table, a name written in \'hh is decoded by that font's own charset.
    if (m_state.destination == Destination::FontTable) {
        page = m_font.codePage;
    } else {
        // -1 means the font set by \deff.
        const int number = m_state.font < 0 ? m_defaultFont : m_state.font;
        if (const auto found = m_fontCodePages.find(number); found != m_fontCodePages.end())
            page = found->second;
    }
    // A page of 0, or one that cannot be decoded, falls back to the document's code page.
    return page != 0 && m_codePages.isSupported(page) ? page : m_codePage;
}

} // namespace platform::rtf
