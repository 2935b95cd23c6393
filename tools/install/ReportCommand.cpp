/*
 * Runs the report command: it checks the requested workbook prefix against those the database
 * lists, builds the tables of the requested report kind, picks one by its dashed lower-case title,
 * and writes it as CSV to standard output or to a file. Mistakes the user can correct, an unknown
 * workbook or table, go to the messages stream with exit code 1. A failed write throws
 * InstallError instead. A table's note goes to the messages stream before the data is written.
 */
#include "ReportCommand.h"

#include "InstallError.h"
#include "reports/ReportQueries.h"
#include "reports/ReportTables.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace install {

namespace {

// "Class overview" is asked for as class-overview.
QString tableName(const reports::ReportTable& table)
{
    // Lower-cases the title and turns each space into a hyphen, so "Class Overview" becomes
    // "class-overview"; every other character is kept as it is.
    return table.title.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

std::vector<reports::ReportTable> tablesOf(db::Database& database, const ReportRequest& request)
{
    using Kind = ReportRequest::Kind;
    // Each request kind maps to one report function; a kind not handled here falls through to the
    // empty list below, which run then reports as a missing table.
    switch (request.kind) {
    case Kind::Overview:
        return reports::tablesOf(reports::classOverview(
            database, request.workbook, {request.students},
            request.byScore ? reports::OverviewOrder::ByScore : reports::OverviewOrder::ByName));
    case Kind::Student:
        return reports::tablesOf(
            reports::studentReport(database, request.workbook, request.userId));
    case Kind::Lesson:
        // The Lesson kind dereferences lessonId without a check, so such a request must carry one.
        return reports::tablesOf(
            reports::lessonItems(database, request.workbook, *request.lessonId));
    case Kind::Confusions: {
        reports::ConfusionMatrix matrix =
            reports::confusionMatrix(database, request.workbook, request.lessonId);
        // With markedAs at zero the whole matrix is the answer; otherwise only one table, the
        // confused words for the markedAs and wanted pair, is returned.
        if (request.markedAs == 0)
            return reports::tablesOf(matrix);
        // The matrix first: it says whether the lesson exists and attempts were recorded.
        reports::ReportTable words = reports::tableOf(reports::confusedWords(
            database, request.workbook, request.lessonId, diagram::TSpeechPart(request.markedAs),
            diagram::TSpeechPart(request.wanted)));
        // The word table takes the note of the matrix's first table, so what the matrix says about
        // the lesson and its attempts is still printed.
        words.note = reports::tablesOf(matrix).front().note;
        return {words};
    }
    }
    return {};
}

} // namespace

int ReportCommand::failure(const QString& message)
{
    // Errors go to the messages stream, never into the CSV output.
    m_out << "syntavo-install: error: " << message << Qt::endl;
    return 1;
}

int ReportCommand::run(db::Database& database, const ReportRequest& request)
{
    // A mistyped prefix is told as such, with the prefixes there are, rather than as the
    // missing table the engine would report.
    const std::vector<reports::Workbook> workbooks = reports::workbooks(database);
    QStringList prefixes;
    for (const reports::Workbook& workbook : workbooks)
        prefixes << workbook.prefix;
    // The match is exact and case-sensitive; with prefixes "a" and "b" and a request for "x", the
    // message reads: unknown workbook "x"; the database has a, b.
    if (!prefixes.contains(request.workbook))
        return failure(QStringLiteral("unknown workbook \"%1\"; the database has %2")
                           .arg(request.workbook, prefixes.isEmpty()
                                                      ? QStringLiteral("none")
                                                      : prefixes.join(QStringLiteral(", "))));

    const std::vector<reports::ReportTable> tables = tablesOf(database, request);
    QStringList names;
    const reports::ReportTable* chosen = nullptr;
    for (const reports::ReportTable& table : tables) {
        names << tableName(table);
        // With no table requested the first table is chosen, otherwise the first whose name
        // matches; the loop still runs to the end so that names lists every table for the failure
        // message.
        if (chosen == nullptr && (request.table.isEmpty() || names.last() == request.table))
            chosen = &table;
    }
    if (chosen == nullptr)
        return failure(QStringLiteral("the report has no table \"%1\"; it has %2")
                           .arg(request.table, names.join(QStringLiteral(", "))));
    if (!chosen->note.isEmpty())
        m_out << "syntavo-install: note: " << chosen->note << Qt::endl;

    if (request.output.isEmpty()) {
        const QByteArray csv = reports::toCsv(*chosen, false);
        // A short write or a failing flush throws rather than returning 1, so a broken pipe is not
        // taken for success.
        if (std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout) != size_t(csv.size()) ||
            std::fflush(stdout) != 0)
            throw InstallError(QStringLiteral("cannot write to standard output"));
        return 0;
    }
    // Written whole or not at all: a nightly export never leaves half a file behind.
    QSaveFile file(request.output);
    // QSaveFile writes to a temporary file and replaces the target only on commit; after any
    // failure the target is left as it was and errorString tells why.
    if (!file.open(QIODevice::WriteOnly) || file.write(reports::toCsv(*chosen, true)) < 0 ||
        !file.commit())
        throw InstallError(
            QStringLiteral("cannot write %1: %2").arg(request.output, file.errorString()));
    return 0;
}

} // namespace install
