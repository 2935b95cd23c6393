#pragma once
// The teacher's reports, read through the program's database layer. They only read; each
// report takes a few statements however many students and attempts the database holds, so
// that a district's server answers a class overview over a slow link at once. Each throws
// db::EffDatabaseError, and ReportCancelled when the control's cancel flag was raised
// between two statements.

#include "reports/ReportData.h"

#include <atomic>
#include <functional>
#include <stdexcept>

namespace db {
class Database;
}

namespace reports {

struct ReportCancelled : std::runtime_error
{
    ReportCancelled() : std::runtime_error("report cancelled") {}
};

// Progress and cancelling of a report that runs on a thread of its own: progress(done, total)
// after each statement; a raised `cancelled` stops the report before its next statement.
struct ReportControl
{
    std::function<void(int done, int total)> progress;
    const std::atomic_bool* cancelled = nullptr;
};

// The valid workbooks in their sort order.
std::vector<Workbook> workbooks(db::Database& database);
// The students a filter selects, by last name, first name and user ID.
std::vector<Student> students(db::Database& database, const StudentFilter& filter);

ClassOverview classOverview(db::Database& database, const QString& prefix,
                            const StudentFilter& filter, OverviewOrder order,
                            const ReportControl& control = {});

StudentReport studentReport(db::Database& database, const QString& prefix, const QString& userId,
                            const ReportControl& control = {});

LessonItems lessonItems(db::Database& database, const QString& prefix, int lessonId,
                        const ReportControl& control = {});

// A workbook's matrix, or one lesson's when lessonId is given.
ConfusionMatrix confusionMatrix(db::Database& database, const QString& prefix,
                                std::optional<int> lessonId, const ReportControl& control = {});

// The words and sentences behind one cell of a matrix, most frequent first.
std::vector<ConfusedWord> confusedWords(db::Database& database, const QString& prefix,
                                        std::optional<int> lessonId, diagram::TSpeechPart tried,
                                        diagram::TSpeechPart wanted,
                                        const ReportControl& control = {});

} // namespace reports
