#include "platform/RtfDocumentBuilder.h"

#include <QTextDocument>

namespace platform::rtf {

namespace {
// A font name longer than this is broken input; the rest of it is dropped.
constexpr qsizetype maxFontNameLength = 256;
} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document, bool rawBytes)
    : m_document(document), m_cursor(&document), m_rawBytes(rawBytes)
{
    m_cursor.movePosition(QTextCursor::End);
}

void RtfDocumentBuilder::build(QStringView rtf)
{
    RtfTokenizer tokenizer(rtf);
    m_cursor.beginEditBlock();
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
    m_cursor.endEditBlock();
}

void RtfDocumentBuilder::groupStart()
{
    flushText();
    m_fallbackToSkip = 0;
    if (m_stack.size() >= static_cast<size_t>(maxGroupDepth))
        ++m_flattenedGroups;
    else
        m_stack.push_back(m_state);
}

void RtfDocumentBuilder::groupEnd()
{
    flushText();
    m_fallbackToSkip = 0;
    if (m_flattenedGroups > 0) {
        --m_flattenedGroups;
        return;
    }
    if (m_state.destination == Destination::FontTable)
        commitFont(); // an entry without its closing semicolon
    if (m_stack.size() <= 1) {
        // The document's own group closes: whatever follows is not part of it.
        finish();
        m_done = true;
        return;
    }
    m_state = m_stack.back();
    m_stack.pop_back();
}

// After \uN, the next \ucN characters (text, \'hh or control words) are the fallback for
// readers without Unicode, and are dropped.
bool RtfDocumentBuilder::skipFallback()
{
    if (m_fallbackToSkip <= 0)
        return false;
    --m_fallbackToSkip;
    return true;
}

void RtfDocumentBuilder::text(QStringView run)
{
    const auto isByte = [this](QChar c) { return m_rawBytes && c.unicode() >= 0x80; };
    qsizetype i = 0;
    while (i < run.size()) {
        if (skipFallback()) {
            ++i;
        } else if (isByte(run[i])) {
            appendByte(static_cast<unsigned char>(run[i].unicode()));
            ++i;
        } else {
            qsizetype end = i + 1;
            while (end < run.size() && !isByte(run[end]))
                ++end;
            appendText(run.sliced(i, end - i).toString());
            i = end;
        }
    }
}

void RtfDocumentBuilder::appendByte(unsigned char byte)
{
    const int page = codePage();
    if (!m_bytes.isEmpty() && page != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = page;
    m_bytes.append(static_cast<char>(byte));
}

void RtfDocumentBuilder::appendText(const QString& text)
{
    flushBytes();
    route(text);
}

void RtfDocumentBuilder::route(const QString& text)
{
    switch (m_state.destination) {
    case Destination::Text:
        if (!m_state.characters.hidden)
            m_text.append(text);
        break;
    case Destination::FontTable:
        for (const QChar c : text) {
            if (c == u';')
                commitFont();
            else if (m_font.name.size() < maxFontNameLength)
                m_font.name.append(c);
        }
        break;
    case Destination::ColorTable:
        for (const QChar c : text) {
            if (c == u';')
                commitColor();
        }
        break;
    case Destination::Skip:
        break;
    }
}

void RtfDocumentBuilder::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString text = m_codePages.decode(m_bytesCodePage, m_bytes);
    m_bytes.clear();
    route(text);
}

void RtfDocumentBuilder::flushText()
{
    flushBytes();
    if (m_text.isEmpty())
        return;
    const QString text = cleanText(m_text);
    m_text.clear();
    if (text.isEmpty() || m_cut)
        return;
    if (m_blockClosed && !m_budget.roomForParagraph())
        return cut();
    const QTextCharFormat format = charFormat(m_state.characters, m_defaultFont, m_fonts, m_colors);
    const qsizetype fits =
        m_budget.take(text, format.fontPointSize(), blockFormat(m_state.paragraph));
    if (fits > 0) {
        if (m_blockClosed) {
            m_cursor.insertBlock();
            m_blockClosed = false;
        }
        m_cursor.insertText(text.first(fits), format);
    }
    if (fits < text.size())
        cut();
}

// A paragraph takes the paragraph properties in force at its mark. The next block is made only
// when more content comes, so the mark that ends the document adds no empty line.
void RtfDocumentBuilder::paragraphBreak()
{
    flushText();
    if (m_state.destination != Destination::Text || m_cut)
        return;
    const bool empty = !m_budget.openHasText();
    if (m_blockClosed && !m_budget.roomForParagraph())
        return cut();
    const QTextBlockFormat format = blockFormat(m_state.paragraph);
    const QTextCharFormat chars = charFormat(m_state.characters, m_defaultFont, m_fonts, m_colors);
    const bool fits = m_budget.close(format, chars.fontPointSize());
    if (!fits && empty)
        return cut();
    if (m_blockClosed)
        m_cursor.insertBlock();
    m_cursor.setBlockFormat(fits ? format : m_budget.countedFormat());
    m_cursor.setBlockCharFormat(chars);
    m_blockClosed = true;
}

// Leaves out the rest of the input; the open paragraph keeps the format its text was counted in.
void RtfDocumentBuilder::cut()
{
    if (!m_blockClosed && m_budget.openHasText())
        m_cursor.setBlockFormat(m_budget.countedFormat());
    m_text.clear();
    m_cut = true;
    m_done = true;
}

// The last paragraph may have no mark: it takes the properties in force at the end.
void RtfDocumentBuilder::finish()
{
    flushText();
    if (m_cut || m_blockClosed || m_state.destination != Destination::Text)
        return;
    const QTextBlockFormat format = blockFormat(m_state.paragraph);
    const bool hasText = m_budget.openHasText();
    const qreal pointSize =
        charFormat(m_state.characters, m_defaultFont, m_fonts, m_colors).fontPointSize();
    const bool fits = m_budget.close(format, pointSize);
    m_cursor.setBlockFormat(fits || !hasText ? format : m_budget.countedFormat());
}

void RtfDocumentBuilder::commitFont()
{
    flushBytes();
    m_fonts.add(m_fontNumber, m_font);
    m_font = FontEntry{};
}

void RtfDocumentBuilder::commitColor()
{
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colors.add(std::nullopt);
    else
        m_colors.add(QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
    m_red = m_green = m_blue = -1;
}

// Bytes are decoded by the current font's charset where it names one, else by the document's
// code page.
int RtfDocumentBuilder::codePage()
{
    int page = 0;
    if (m_state.destination == Destination::FontTable) {
        page = m_font.codePage;
    } else {
        const int number = m_state.characters.font < 0 ? m_defaultFont : m_state.characters.font;
        if (const FontEntry* font = m_fonts.find(number))
            page = font->codePage;
    }
    return page != 0 && m_codePages.isSupported(page) ? page : m_codePage;
}

} // namespace platform::rtf
