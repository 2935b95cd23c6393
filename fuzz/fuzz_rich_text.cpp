// Fuzzes the RTF reader with raw file bytes and with the same bytes as decoded text, as the
// database hands them over, and lays the result out as the review page would.

#include "FuzzSupport.h"
#include "platform/RichTextReader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

using fuzzsupport::require;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startGuiApplication();
    return 0;
}

namespace {

// The review page's text column in a window at its smallest, which the program lays out.
constexpr qreal pageWidth = 600;
// Qt's layout does not return from a document this tall; the reader keeps pages to a quarter.
constexpr qreal layoutCliff = 8'388'608;

void checkResult(const platform::RichTextResult& result, QTextDocument& document)
{
    require(result.ok || !result.problem.isEmpty(), "a refused text says why");
    // Font sizes, indents, tabs and paragraphs the reader set must be fit for a layout, and
    // a quick one: the replay's time limit per input catches a slow one.
    document.setTextWidth(pageWidth);
    const QSizeF size = document.documentLayout()->documentSize();
    require(size.width() >= 0 && size.height() >= 0, "the document lays out");
    require(size.height() < layoutCliff / 4, "the page is no taller than the reader allows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    checkResult(platform::loadRichText(document, bytes), document);

    QTextDocument fromText;
    checkResult(platform::loadRichText(fromText, QString::fromUtf8(bytes)), fromText);
    return 0;
}
