#pragma once
// Reads a workbook's content as plain values: the valid workbooks, a review page, a question
// and a diagram or mechanics problem. The pages that show them never see a query.

#include "lessons/AnswerLines.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace db {
class Database;
}

namespace lessons {

// One row of the workbook list.
struct WorkbookRow
{
    QString name;
    QString prefix;
    QString author;
    QString copyright;
};

// A review page.
struct ReviewContent
{
    bool found = false; // the entry has a row
    QString text;       // RTF
    QString narration;  // the sound's name
};

// A question; all empty, with no correct answer, when the entry has no row.
struct QuestionContent
{
    bool found = false;
    QString question; // RTF
    TParsedAnswers answers;
    QString correctResponse;
    QString errorResponse;
};

// A diagram or mechanics problem.
struct TDiagramProblem
{
    QString phrase;         // empty when the problem has no row
    quint8 problemType = 0; // 2 for mechanics
};

// Every read throws EffDatabaseError.
class ContentStore
{
public:
    explicit ContentStore(db::Database& database) : m_database(database) {}

    // The valid workbooks in their sort order, handed to addRow one by one as they are read.
    void readWorkbooks(const std::function<void(const WorkbookRow&)>& addRow);

    ReviewContent review(const QString& prefix, int lessonID, int taskID);
    QuestionContent question(const QString& prefix, int lessonID, int taskID, int problemID);
    TDiagramProblem diagramProblem(const QString& prefix, int lessonID, int taskID, int problemID);

private:
    db::Database& m_database;
};

} // namespace lessons
