#pragma once
// How the reports window writes figures and colours score bands, so that every view, its
// legend and its printout agree.

#include "reports/ReportData.h"
#include "reports/ReportTables.h"

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace reports {

// A score as the lesson list and the CSV write it ("85.00", "72.50"); empty for none.
QString scoreText(std::optional<double> percent);
// A number to two decimals, as the CSV writes it ("1.33", "0.00").
QString decimalText(double value);
// "3 of 4 (75.00%)"; empty when there was nothing to count.
QString shareText(int part, int whole);
// "2026-03-12 14:05"; empty for a null time.
QString timeText(const QDateTime& time);

QColor bandColor(ScoreBand band);
// bandName comes with the report tables (reports/ReportTables.h).
// What a cell of the class overview says: the score once completed, "In progress" before.
QString standingText(const LessonStanding& standing);
// Its hover text: when the lesson was started and completed.
QString standingToolTip(const LessonStanding& standing);

// A student as the teacher knows them: "Park, Kim (KIM)".
QString studentName(const Student& student);
// A lesson with its number: "3. Adverbs".
QString lessonTitle(const Lesson& lesson);
// A mark's caption from the diagramming vocabulary, its code when it has none.
QString markCaption(diagram::TSpeechPart mark);

// A row of coloured squares naming each band, for the overview and its printout.
QWidget* makeBandLegend(QWidget* parent);

// Said where a report needs the attempts that an old database does not record.
QString attemptsMissingText();

} // namespace reports
