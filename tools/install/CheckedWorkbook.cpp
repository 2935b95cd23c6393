/*
 * Reads one workbook source, runs the standard checks and then any extra checks on it when it
 * could be read, and turns everything found into printable lines followed by a closing count. A
 * workbook with errors is dropped, while one with only warnings is kept.
 */
#include "CheckedWorkbook.h"

#include "Diagnostics.h"
#include "WorkbookChecker.h"
#include "WorkbookReader.h"

namespace install {

QString plural(int count, const char* noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun),
                                                    count == 1 ? QString() : QStringLiteral("s"));
}

CheckedWorkbook
readAndCheckWorkbook(const QString& path,
                     const std::function<void(const Workbook&, Diagnostics&)>& moreChecks)
{
    Diagnostics diagnostics(path);
    CheckedWorkbook checked;
    checked.workbook = WorkbookReader(diagnostics).read(path);
    if (checked.workbook)
        WorkbookChecker(diagnostics).check(*checked.workbook);
    if (checked.workbook && moreChecks)
        moreChecks(*checked.workbook, diagnostics);
    checked.messages = diagnostics.lines();
    // For example "a.yaml: 1 error, 2 warnings"; this line is left out when nothing was found.
    if (!diagnostics.items().empty())
        checked.messages << QStringLiteral("%1: %2, %3")
                                .arg(path, plural(diagnostics.errorCount(), "error"),
                                     plural(diagnostics.warningCount(), "warning"));
    // The reset comes after the messages are built, so a source with only warnings keeps its
    // workbook and still reports them.
    if (diagnostics.hasErrors())
        checked.workbook.reset();
    return checked;
}

} // namespace install
