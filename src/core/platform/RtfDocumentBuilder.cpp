#include "platform/RtfDocumentBuilder.h"

#include <QTextDocument>

namespace platform::rtf {

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document, bool rawBytes)
    : RtfTextReader(rawBytes), m_cursor(&document)
{
    m_cursor.movePosition(QTextCursor::End);
}

void RtfDocumentBuilder::build(QStringView rtf)
{
    m_cursor.beginEditBlock();
    read(rtf);
    m_cursor.endEditBlock();
}

void RtfDocumentBuilder::groupSaved()
{
    m_saved.push_back(m_formatting);
}

void RtfDocumentBuilder::groupRestored()
{
    m_formatting = m_saved.back();
    m_saved.pop_back();
}

QTextCharFormat RtfDocumentBuilder::currentCharFormat() const
{
    return charFormat(m_formatting.characters, defaultFont(), m_fonts, m_colors);
}

void RtfDocumentBuilder::insertText(const QString& text)
{
    if (m_blockClosed && !m_budget.roomForParagraph())
        return cut();
    const QTextCharFormat format = currentCharFormat();
    const qsizetype fits =
        m_budget.take(text, format.fontPointSize(), blockFormat(m_formatting.paragraph));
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
void RtfDocumentBuilder::paragraphMark()
{
    const bool empty = !m_budget.openHasText();
    if (m_blockClosed && !m_budget.roomForParagraph())
        return cut();
    const QTextBlockFormat format = blockFormat(m_formatting.paragraph);
    const QTextCharFormat chars = currentCharFormat();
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
    stop();
}

// The last paragraph may have no mark: it takes the properties in force at the end.
void RtfDocumentBuilder::finished()
{
    if (m_blockClosed)
        return;
    const QTextBlockFormat format = blockFormat(m_formatting.paragraph);
    const bool hasText = m_budget.openHasText();
    const qreal pointSize = currentCharFormat().fontPointSize();
    const bool fits = m_budget.close(format, pointSize);
    m_cursor.setBlockFormat(fits || !hasText ? format : m_budget.countedFormat());
}

} // namespace platform::rtf
