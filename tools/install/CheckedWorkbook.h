#pragma once
// A workbook source read and checked in one step, with the messages the check command
// prints for it: each problem as "file:line: error: ...", then a count of both kinds.

#include "WorkbookSource.h"

#include <QStringList>
#include <optional>

namespace install {

struct CheckedWorkbook
{
    std::optional<Workbook> workbook; // nothing when the source has errors
    QStringList messages;             // empty for a source without a problem
};

CheckedWorkbook readAndCheckWorkbook(const QString& path);

// "1 error", "2 errors": a count with its noun, as the tool's messages give it.
QString plural(int count, const char* noun);

} // namespace install
