#pragma once
// What `syntavo-install check` reports for a workbook source: the reader's and the checker's
// lines, the file named as "wb.yaml".

#include "WorkbookChecker.h"
#include "WorkbookReader.h"

#include <QStringList>
#include <optional>

namespace toolstest {

inline QStringList checkWorkbookFile(const QString& path)
{
    install::Diagnostics diagnostics(QStringLiteral("wb.yaml"));
    const std::optional<install::Workbook> workbook =
        install::WorkbookReader(diagnostics).read(path);
    if (workbook)
        install::WorkbookChecker(diagnostics).check(*workbook);
    return diagnostics.lines();
}

} // namespace toolstest
