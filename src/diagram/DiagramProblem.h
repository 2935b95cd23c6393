#pragma once
// Reads a diagram or mechanics problem of the entry being worked: its phrase and type from
// the workbook's diagram table, and the penalties already counted on it.

#include "lessons/LessonState.h"

#include <QString>

namespace db {
class Database;
}

namespace diagram {

struct TDiagramProblem
{
    QString phrase;         // empty when the problem has no row
    quint8 problemType = 0; // 2 for mechanics
};

// Throws EffDatabaseError.
TDiagramProblem readDiagramProblem(db::Database& database, const TLessonState& state);
// error_count of the entry's score row; 0 when there is none. Throws EffDatabaseError.
int readProblemErrors(db::Database& database, const TLessonState& state);

} // namespace diagram
