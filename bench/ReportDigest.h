#pragma once
// A report's figures as one line of text, so that the benchmark can tell that every engine and
// size gave the same class and student the same figures, and a short line of what a report
// holds, so that a fast time is seen to come with real rows.

#include "reports/ReportData.h"

#include <QString>

namespace bench {

QString digest(const reports::ClassOverview& overview);
QString digest(const reports::StudentReport& report);
QString digest(const reports::LessonItems& items);
QString digest(const reports::ConfusionMatrix& matrix);

QString summary(const reports::ClassOverview& overview);
QString summary(const reports::StudentReport& report);
QString summary(const reports::LessonItems& items);
QString summary(const reports::ConfusionMatrix& matrix);

} // namespace bench
