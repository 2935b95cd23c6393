/*
 * Fills a text document from text that may be RTF. A text that starts with {\rtf, after blanks and
 * a byte-order mark, goes through the RTF builder; anything else is shown as plain text. Input
 * over maxRichTextSize clears the document and returns a refusal with a fixed message, and success
 * returns a default RichTextResult. For RTF, bytes are read as Latin-1 so each byte stays one
 * character; for plain text they are read as UTF-8, falling back to Windows-1252.
 */
#include "platform/RichTextReader.h"

#include "platform/RtfCodePages.h"
#include "platform/RtfDocumentBuilder.h"

#include <QStringDecoder>
#include <QTextDocument>

namespace platform {

namespace {

const QString tooLarge =
    QStringLiteral("The text is too large to be shown: it is longer than one megabyte.");

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v' ||
           c == 0xFEFF; // a byte-order mark left in front of the text
}

qsizetype firstNonBlank(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i].unicode()))
        ++i;
    return i;
}

bool startsWithRtf(QStringView text)
{
    // Slicing at size() gives an empty view, so a text made only of blanks is not RTF.
    return text.sliced(firstNonBlank(text)).startsWith(u"{\\rtf");
}

RichTextResult refuse(QTextDocument& document)
{
    document.clear();
    return RichTextResult{false, tooLarge};
}

void loadRtf(QTextDocument& document, QStringView text, bool rawBytes)
{
    document.clear();
    rtf::RtfDocumentBuilder builder(document, rawBytes);
    builder.build(text.sliced(firstNonBlank(text)));
}

QString plainTextFromBytes(const QByteArray& bytes)
{
    // With a stateless decoder, any invalid sequence sets hasError, and then the whole input is
    // read as Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return rtf::decodeWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

bool looksLikeRtf(const QString& text)
{
    return startsWithRtf(text);
}

RichTextResult loadRichText(QTextDocument& document, const QString& text)
{
    if (text.size() > maxRichTextSize)
        return refuse(document);
    if (startsWithRtf(text)) {
        loadRtf(document, text, false);
    } else {
        document.clear();
        document.setPlainText(text);
    }
    return {};
}

RichTextResult loadRichText(QTextDocument& document, const QByteArray& bytes)
{
    if (bytes.size() > maxRichTextSize)
        return refuse(document);
    // Each byte stands as one character, so the RTF reader sees the file's own bytes.
    const QString latin1 = QString::fromLatin1(
        bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
    if (startsWithRtf(latin1)) {
        loadRtf(document, latin1, true);
    } else {
        document.clear();
        // This decodes the original bytes, byte-order mark included; plainTextFromBytes drops the
        // mark itself after UTF-8 decoding.
        document.setPlainText(plainTextFromBytes(bytes));
    }
    return {};
}

} // namespace platform
