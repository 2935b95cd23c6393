/*
 * Reads workbook content into plain structs through db::Query. Each entry read goes through
 * selectEntry, which opens the query on the entry's row. The caller then copies the first row's
 * fields, sets found or leaves the defaults when there is no row, and closes the query. The
 * workbook list is instead streamed to a callback row by row.
 */
#include "lessons/ContentStore.h"

#include "db/Names.h"
#include "db/Query.h"

namespace lessons {

namespace {

// The row of one entry of a workbook table: by lesson and task, and by problem when given.
void selectEntry(db::Query& sql, const QString& columns, const QString& table, int lessonID,
                 int taskID, const int* problemID)
{
    // The column list and the table name are placed into the text, so only names built here should
    // reach them. Lesson, task and problem go in as bound parameters.
    QString text = QStringLiteral("SELECT %1\nFROM   %2\nWHERE  lesson_id = :lid\n"
                                  "       AND task_id = :task")
                       .arg(columns, table);
    // A null problemID leaves the problem out of the filter, as review pages are picked by lesson
    // and task only.
    if (problemID)
        text += QStringLiteral("\n       AND problem_id = :prb");
    sql.setSql(text);
    sql.setParam(QStringLiteral("lid"), lessonID);
    sql.setParam(QStringLiteral("task"), taskID);
    if (problemID)
        sql.setParam(QStringLiteral("prb"), *problemID);
    // The query is left open on its first row; each caller reads the fields it needs and closes
    // it.
    sql.open();
}

} // namespace

void ContentStore::readWorkbooks(const std::function<void(const WorkbookRow&)>& addRow)
{
    db::Query query(m_database);
    query.setSql(QStringLiteral(
        "SELECT   *\nFROM     workbook\nWHERE    valid_workbook\nORDER BY sort_order"));
    query.open();
    // Rows go to the callback as they are read, so the list is never held here.
    for (; !query.eof(); query.next())
        addRow({query.fieldAsString(QStringLiteral("name")),
                query.fieldAsString(QStringLiteral("prefix")),
                query.fieldAsString(QStringLiteral("author")),
                query.fieldAsString(QStringLiteral("copyright"))});
    query.close();
}

ReviewContent ContentStore::review(const QString& prefix, int lessonID, int taskID)
{
    db::Query sql(m_database);
    selectEntry(sql, QStringLiteral("*"), db::workbookTable(prefix, QStringLiteral("review")),
                lessonID, taskID, nullptr);
    ReviewContent review;
    // Only the first matching row is read; any further rows are ignored.
    if (!sql.eof()) {
        review.found = true;
        review.text = sql.fieldAsString(QStringLiteral("text"));
        review.narration = sql.fieldAsString(QStringLiteral("wav_file"));
    }
    sql.close();
    return review;
}

QuestionContent ContentStore::question(const QString& prefix, int lessonID, int taskID,
                                       int problemID)
{
    db::Query sql(m_database);
    selectEntry(sql, QStringLiteral("*"), db::workbookTable(prefix, QStringLiteral("Question")),
                lessonID, taskID, &problemID);
    QuestionContent question;
    if (!sql.eof()) {
        question.found = true;
        question.question = sql.fieldAsString(QStringLiteral("question"));
        // The stored answers text is parsed here. Its correct answer is what
        // LessonEngine::answerQuestion compares a choice against.
        question.answers = parseAnswers(sql.fieldAsString(QStringLiteral("answers")));
        question.correctResponse = sql.fieldAsString(QStringLiteral("correct_response"));
        question.errorResponse = sql.fieldAsString(QStringLiteral("error_response"));
    }
    sql.close();
    return question;
}

TDiagramProblem ContentStore::diagramProblem(const QString& prefix, int lessonID, int taskID,
                                             int problemID)
{
    db::Query sql(m_database);
    // Only the two columns the problem needs are read, not the whole row.
    selectEntry(sql, QStringLiteral("phrase, problem_type"),
                db::workbookTable(prefix, QStringLiteral("Diagram")), lessonID, taskID, &problemID);
    TDiagramProblem problem;
    // With no row, phrase stays empty and the type stays 0, which is a diagram problem.
    if (!sql.eof()) {
        problem.phrase = sql.fieldAsString(QStringLiteral("phrase"));
        // Only 2 is mechanics: a type beyond 8 bits must not wrap onto it (258 would), so it
        // reads as a diagram problem, as every other value does.
        const int type = sql.fieldAsInteger(QStringLiteral("problem_type"));
        problem.problemType = type >= 0 && type <= 255 ? quint8(type) : 0;
    }
    sql.close();
    return problem;
}

} // namespace lessons
