#pragma once
// Checks a workbook read from its source before it is imported: errors are what the
// program cannot use (unknown actions, codes no tool can earn, duplicate ids, a bad
// prefix, missing files), warnings what it tolerates but an author rarely means.

#include "Diagnostics.h"
#include "WorkbookSource.h"

#include <QStringList>

namespace install {

class WorkbookChecker
{
public:
    explicit WorkbookChecker(Diagnostics& diagnostics);

    void check(const Workbook& workbook);

    // The prefixes whose announcements the program looks for.
    static const QStringList& registeredPrefixes();

private:
    void checkWorkbookFields(const Workbook& workbook);
    void checkLesson(const Workbook& workbook, const Lesson& lesson);
    void checkTask(const Workbook& workbook, const Task& task);
    void checkReview(const Workbook& workbook, const Task& task);
    void checkQuestions(const Workbook& workbook, const Task& task);
    void checkQuestion(const Workbook& workbook, const Question& question);
    void checkSentences(const Task& task);
    void checkIgnoredContent(const Task& task, const QString& action);
    void checkFile(const Workbook& workbook, const Sourced<QString>& path, const QString& what);
    void checkWidth(const Sourced<QString>& value, const QString& key, const QString& table,
                    const QString& column);

    Diagnostics& m_diagnostics;
};

} // namespace install
