#include "platform/RtfPlainText.h"

#include "platform/RtfTextReader.h"

#include <QRegularExpression>

namespace platform {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v' ||
           c == 0xFEFF; // a byte-order mark left in front of the text
}

} // namespace

namespace rtf {

namespace {

// The paragraphs the document builder would make: a closed paragraph gets a successor only
// when content follows, so the mark that ends the document adds no empty one.
class PlainTextReader : private RtfTextReader
{
public:
    PlainTextReader() : RtfTextReader(false) {}

    QStringList paragraphs(QStringView rtf)
    {
        read(rtf);
        return m_paragraphs;
    }

private:
    void insertText(const QString& text) override
    {
        if (m_blockClosed) {
            m_paragraphs.append(QString());
            m_blockClosed = false;
        }
        m_paragraphs.last().append(text);
    }

    void paragraphMark() override
    {
        if (m_blockClosed)
            m_paragraphs.append(QString());
        m_blockClosed = true;
    }

    QStringList m_paragraphs{QString()};
    bool m_blockClosed = false;
};

} // namespace

} // namespace rtf

qsizetype rtfStart(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i].unicode()))
        ++i;
    return text.sliced(i).startsWith(u"{\\rtf") ? i : -1;
}

bool looksLikeRtf(const QString& text)
{
    return rtfStart(text) >= 0;
}

QStringList plainParagraphs(const QString& text)
{
    if (const qsizetype start = rtfStart(text); start >= 0)
        return rtf::PlainTextReader().paragraphs(QStringView(text).sliced(start));
    static const QRegularExpression paragraphEnd(QStringLiteral("\r\n|\r|\n|\u2029"));
    return text.split(paragraphEnd);
}

} // namespace platform
