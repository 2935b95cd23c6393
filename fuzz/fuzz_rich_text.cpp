// Fuzzes the RTF reader with raw file bytes and with the same bytes as decoded text, as the
// database hands them over, and lays the result out as the review page would.

#include "FuzzSupport.h"
#include "platform/RichTextReader.h"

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

void checkResult(const platform::RichTextResult& result, QTextDocument& document)
{
    require(result.ok || !result.problem.isEmpty(), "a refused text says why");
    // Font sizes, indents and tables the reader set must be fit for a layout.
    document.setTextWidth(400);
    const QSizeF size = document.size();
    require(size.width() >= 0 && size.height() >= 0, "the document lays out");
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
