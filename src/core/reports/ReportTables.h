#pragma once
// A report as rows of text: what its CSV holds and what a printed page lists, so that the
// window, the printout and the command line say the same figures in the same form. Scores
// are "##0.00" with a point and dates ISO (yyyy-mm-dd) whatever the machine's locale, so that
// a spreadsheet or a script reads the same figures anywhere; mm/dd/yyyy would be read as
// dd/mm/yyyy in half the world.

#include "reports/ReportData.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace reports {

// "Not started", "In progress", "Under 70", "70 and over": the legend's words.
QString bandName(ScoreBand band);

struct ReportTable
{
    QString title; // "Class overview", ...
    QStringList headers;
    std::vector<QStringList> rows;
    QString note; // what the figures lack, such as attempts a database does not record
};

std::vector<ReportTable> tablesOf(const ClassOverview& overview);
std::vector<ReportTable> tablesOf(const StudentReport& report);
std::vector<ReportTable> tablesOf(const LessonItems& items);
std::vector<ReportTable> tablesOf(const ConfusionMatrix& matrix);
ReportTable tableOf(const std::vector<ConfusedWord>& words);

// RFC 4180: CRLF line ends, fields quoted when they hold a comma, a quote or a line end, quotes
// doubled; UTF-8. withByteOrderMark puts the UTF-8 mark first, which Excel needs to read
// accents from a file.
QByteArray toCsv(const ReportTable& table, bool withByteOrderMark);

} // namespace reports
