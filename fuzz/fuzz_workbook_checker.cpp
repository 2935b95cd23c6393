// Fuzzes the installation tool's reading and checking of a workbook source: the input is
// the YAML file, beside a review page and a question file that sources may name.

#include "FuzzSupport.h"
#include "WorkbookChecker.h"
#include "WorkbookReader.h"

#include <cstddef>
#include <cstdint>

using fuzzsupport::require;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startCoreApplication();
    const QDir dir(fuzzsupport::scratchDir().path());
    // writeScratch opens files without creating folders and aborts when the open fails, so the
    // review folder must exist first.
    dir.mkpath(QStringLiteral("review"));
    const QByteArray page = "{\\rtf1\\ansi Nouns name things.\\par}";
    fuzzsupport::writeScratch(QStringLiteral("review/nouns.rtf"), page.constData(), page.size());
    const QByteArray question = "Which word is a noun?";
    fuzzsupport::writeScratch(QStringLiteral("question.txt"), question.constData(),
                              question.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input overwrites the same file, so every run's diagnostics name one path.
    const QString path = fuzzsupport::writeScratch(
        QStringLiteral("workbook.yaml"), reinterpret_cast<const char*>(data), qsizetype(size));
    install::Diagnostics diagnostics(path);
    install::WorkbookReader reader(diagnostics);
    const std::optional<install::Workbook> workbook = reader.read(path);
    // A source that could not be read must leave at least one error behind.
    require(workbook || diagnostics.hasErrors(), "an unreadable source is reported");
    // Only a source that was read is checked.
    if (workbook) {
        install::WorkbookChecker checker(diagnostics);
        checker.check(*workbook);
    }
    for (const install::Diagnostic& item : diagnostics.items())
        require(!item.message.isEmpty() && item.line >= 0, "a diagnostic says what and where");
    // The formatted lines are not used; the call makes each diagnostic go through formatting.
    diagnostics.lines();
    return 0;
}
