#pragma once
// A workbook source read and checked in one step, with the messages the check command
// prints for it: each problem as "file:line: error: ...", then a count of both kinds.

#include "WorkbookSource.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace install {

struct CheckedWorkbook
{
    std::optional<Workbook> workbook; // nothing when the source has errors
    QStringList messages;             // empty for a source without a problem
};

class Diagnostics;

// moreChecks, when given, runs on a workbook that could be read, before the count.
CheckedWorkbook
readAndCheckWorkbook(const QString& path,
                     const std::function<void(const Workbook&, Diagnostics&)>& moreChecks = {});

// "1 error", "2 errors": a count with its noun, as the tool's messages give it.
QString plural(int count, const char* noun);

} // namespace install
