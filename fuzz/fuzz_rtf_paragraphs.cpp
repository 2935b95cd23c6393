// Fuzzes the RTF reader without a document: the paragraphs of a page's text as the spelling
// check of syntavo-install reads them, through the same tokenizer and control-word reading as
// the review page. Filling a QTextDocument takes most of fuzz_rtf_reader's time (its text
// formats and blocks, each allocated under AddressSanitizer); this harness tries many more
// inputs on the reading itself.

#include "FuzzSupport.h"
#include "platform/RtfPlainText.h"

#include <cstddef>
#include <cstdint>

using fuzzsupport::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList paragraphs = platform::plainParagraphs(text);
    require(!paragraphs.isEmpty(), "a text has at least one paragraph");
    // Paragraphs are numbered as the review page shows them, where a line feed, carriage
    // return or paragraph separator would start another one.
    for (const QString& paragraph : paragraphs)
        require(!paragraph.contains(u'\n') && !paragraph.contains(u'\r') &&
                    !paragraph.contains(QChar::ParagraphSeparator),
                "a paragraph holds no paragraph break");
    return 0;
}
