#pragma once
// The rows of the lesson list as the lesson page shows them: each lesson of the open workbook
// with the student's start and completion dates and score, formatted, without any widget.

#include "lessons/LessonState.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

namespace db {
class Database;
}

// One row of the lesson list: the visible columns as shown, then the hidden values.
struct TLessonRow
{
    QString caption;
    QString started, completed, score; // empty until the student's history fills them
    int lessonID = 0;
    QString printCertificate; // "True" or "False"; empty when the lesson does not say
};

namespace lessons {

// The lessons of state.workbookPrefix in their sequence, each with the columns of
// state.userID's history. afterRow runs after each lesson and after each score row read for
// a completed lesson. Throws EffDatabaseError.
std::vector<TLessonRow> readLessonRows(db::Database& database, const TLessonState& state,
                                       const std::function<void()>& afterRow = {});

// The same rows handed to addRow one by one as they are read, so that a failure part-way
// leaves the caller with the rows before it.
void fillLessonRows(db::Database& database, const TLessonState& state,
                    const std::function<void(const TLessonRow&)>& addRow,
                    const std::function<void()>& afterRow = {});

// Fills the visible columns of a lesson with a history row: Started always, Completed when
// the lesson ended no earlier than it started, Score (asked of `score` only then) whenever it
// has ended; otherwise Score keeps what it showed.
void applyColumnRule(TLessonRow& row, const QDateTime& started, const QDateTime& ended,
                     const std::function<float()>& score,
                     const QLocale& locale = QLocale::system());

// Rereads the history of row.lessonID and applies the column rule; false, leaving the row as
// it was, when the student has no history for it. Throws EffDatabaseError.
bool refreshLessonRow(db::Database& database, const TLessonState& state, TLessonRow& row);

// "mm/dd/yyyy" with the locale's date separator; empty for a null date-time.
QString formatListDate(const QDateTime& dateTime, const QLocale& locale = QLocale::system());
// "##0.00" with the locale's decimal separator and no group separators.
QString formatScore(float score, const QLocale& locale = QLocale::system());
// Whether the lesson's certificate may be printed: print_certificate reads "TRUE" in upper
// case and the Score column, read as a number, is at least 70.
bool certificateShown(const QString& printCertificate, const QString& scoreText,
                      const QLocale& locale = QLocale::system());

} // namespace lessons
