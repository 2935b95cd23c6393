/*
 * Loads text into a QTextDocument, either as RTF or as plain text, and refuses anything over
 * maxRichTextSize. Both loadRichText overloads check the size and then look for an RTF start. RTF
 * is built by RtfDocumentBuilder, while plain text is cut where plainTextThatFits says an
 * rtf::LayoutBudget runs out. When either path cuts, endCut appends cutNotice as its own
 * paragraph, and every path ends in chooseWrapping.
 */
#include "platform/RichTextReader.h"

#include "platform/RtfCodePages.h"
#include "platform/RtfDocumentBuilder.h"
#include "platform/RtfLayoutBudget.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

namespace platform {

namespace {

const QString tooLarge =
    QStringLiteral("The text is too large to be shown: it is longer than one megabyte.");

bool startsWithRtf(QStringView text)
{
    return rtfStart(text) >= 0;
}

// Qt breaks a word that is wider than the line only after measuring the rest of it, line after
// line: a word of a megabyte takes a minute. A page with words this long wraps anywhere.
constexpr qsizetype maxWordLength = 200;

bool hasLongWord(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.size() <= maxWordLength)
            continue;
        // The rules Qt's layout breaks lines by.
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        // last is the previous break. A gap wider than maxWordLength between two breaks is an
        // unbreakable run: breaks at 10 and 260 give 250, which is more than 200.
        qsizetype last = 0;
        for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
            if (at - last > maxWordLength)
                return true;
            last = at;
        }
    }
    return false;
}

void chooseWrapping(QTextDocument& document)
{
    QTextOption option = document.defaultTextOption();
    // WrapAnywhere is set for long words and undone on a later load without them, so a reused
    // document does not keep it; any other mode is left alone.
    if (hasLongWord(document))
        option.setWrapMode(QTextOption::WrapAnywhere);
    else if (option.wrapMode() == QTextOption::WrapAnywhere)
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // documents' and views'
    else
        return;
    document.setDefaultTextOption(option);
}

RichTextResult refuse(QTextDocument& document)
{
    // Cleared so that nothing of the previous text stays on display beside the refusal.
    document.clear();
    chooseWrapping(document);
    return RichTextResult{false, tooLarge};
}

void endCut(QTextDocument& document)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // In an empty document the notice goes into the existing first block rather than after an
    // empty one.
    if (!document.isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QString::fromUtf16(cutNotice));
}

RichTextResult loadRtf(QTextDocument& document, QStringView text, bool rawBytes)
{
    document.clear();
    rtf::RtfDocumentBuilder builder(document, rawBytes);
    // rtfStart gives the offset of the RTF header, so any text before it is skipped.
    builder.build(text.sliced(rtfStart(text)));
    if (builder.wasCut())
        endCut(document);
    chooseWrapping(document);
    return {};
}

// Plain text is shown in the view's font; the budget counts it as 12 points, RTF's default.
qsizetype plainTextThatFits(QStringView text)
{
    constexpr qreal pointSize = 12;
    const QTextBlockFormat format;
    rtf::LayoutBudget budget;
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r' &&
               text[end] != QChar::ParagraphSeparator)
            ++end;
        const qsizetype line = end - start;
        // take reports how much of the line fits. A shorter count means the budget ran out inside
        // the line, and the text is cut at that point.
        if (const qsizetype taken = budget.take(text.sliced(start, line), pointSize, format);
            taken < line)
            return start + taken;
        if (end == text.size())
            return end;
        // Closing the paragraph can itself exhaust the budget; in that case the text ends at this
        // line break.
        if (!budget.close(format, pointSize) || !budget.roomForParagraph())
            return end;
        // A CRLF pair is stepped over as one break, so it does not count as an extra empty
        // paragraph.
        start = end + (text.sliced(end).startsWith(u"\r\n") ? 2 : 1);
    }
}

RichTextResult loadPlainText(QTextDocument& document, const QString& text)
{
    document.clear();
    const qsizetype fits = plainTextThatFits(text);
    document.setPlainText(text.first(fits));
    if (fits < text.size())
        endCut(document);
    chooseWrapping(document);
    return {};
}

QString plainTextFromBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are read as Windows-1252 instead.
    if (utf8.hasError())
        return rtf::decodeWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

RichTextResult loadRichText(QTextDocument& document, const QString& text)
{
    if (text.size() > maxRichTextSize)
        return refuse(document);
    if (startsWithRtf(text))
        return loadRtf(document, text, false);
    return loadPlainText(document, text);
}

RichTextResult loadRichText(QTextDocument& document, const QByteArray& bytes)
{
    if (bytes.size() > maxRichTextSize)
        return refuse(document);
    // Each byte stands as one character, so the RTF reader sees the file's own bytes.
    const QString latin1 = QString::fromLatin1(
        bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
    if (startsWithRtf(latin1))
        return loadRtf(document, latin1, true);
    // Plain text is decoded from the original bytes rather than from the Latin-1 string, so UTF-8
    // text keeps its characters.
    return loadPlainText(document, plainTextFromBytes(bytes));
}

} // namespace platform
