// Fuzzes the RTF reader alone: the same file bytes as fuzz_rich_text, read as raw bytes and as
// decoded text, without laying the page out. Laying out the two documents takes most of
// fuzz_rich_text's time, so this harness tries many more inputs on the reader; the layout's
// checks stay in fuzz_rich_text.

#include "FuzzSupport.h"
#include "platform/RichTextReader.h"

#include <QTextDocument>
#include <algorithm>
#include <cstddef>
#include <cstdint>

using fuzzsupport::require;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument fromBytes;
    const platform::RichTextResult bytesResult = platform::loadRichText(fromBytes, bytes);
    require(bytesResult.ok || !bytesResult.problem.isEmpty(), "a refused file says why");

    QTextDocument fromText;
    const platform::RichTextResult textResult =
        platform::loadRichText(fromText, QString::fromUtf8(bytes));
    require(textResult.ok || !textResult.problem.isEmpty(), "a refused text says why");

    // Bytes and decoded text differ only in characters above U+007F: a file of ASCII alone
    // reads the same either way.
    if (std::all_of(data, data + size, [](uint8_t byte) { return byte < 0x80; })) {
        require(bytesResult.ok == textResult.ok, "ASCII is refused alike");
        require(fromBytes.blockCount() == fromText.blockCount(), "ASCII has the same paragraphs");
        require(fromBytes.toPlainText() == fromText.toPlainText(), "ASCII reads the same text");
    }
    return 0;
}
