#pragma once
// A school district's database for the reports benchmark: the demo workbooks installed, classes
// of 30 students who have worked their way into them at their class's pace, with the history,
// scores and attempts that work leaves. The attempts are drawn from what the workbooks' own
// questions and sentences allow (DistrictContent), about a thousand per student, seeded, so that
// a student's rows are the same whichever size the district has.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace db {
class Database;
}

namespace bench {

inline constexpr int classSize = 30;
// The workbooks, as content/ holds them; the upper classes (every third) also work ASV.
inline const QStringList districtWorkbooks{QStringLiteral("SV"), QStringLiteral("ASV"),
                                           QStringLiteral("DORA1")};

// "C012S07": student 7 of class 12. A class's code ("C012S") is a report's student filter.
QString studentId(int student);
QString classCode(int classNo);

struct FillFigures
{
    double seconds = 0;
    qint64 users = 0;
    qint64 history = 0;
    qint64 scores = 0;
    qint64 attempts = 0;
};

// Creates the schema in an empty database and fills it with the first `students` students.
// Throws db::EffDatabaseError, or std::runtime_error when a workbook cannot be read.
FillFigures fillDistrict(db::Database& database, int students);

} // namespace bench
