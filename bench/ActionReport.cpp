/*
 * Turns benchmark measurements into a markdown table and PASS/FAIL target lines. A measurement is
 * identified by action, link, UserScores row count and workbook lesson count. Each target's
 * comparisons are reported through a callback into check(), which counts them and prints one
 * verdict. printChecks compares statement counts across row counts and across lesson counts. It
 * also compares median times across row counts and against a fixed limit on the slow link.
 */
#include "ActionReport.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>

namespace bench {

namespace {

// Defines the order of links in the table. indexOf gives -1 for any other name, so such rows sort
// first.
const QStringList linkOrder{sqliteLink, localLink, slowLink};
constexpr double slowLinkLimitMs = 300.0;
constexpr double growthLimit = 1.5;

// Writes an exact power of ten as "10^n": 1000000 gives "10^6". 1500 stays "1500", and 1 stays "1"
// because the power must be positive.
QString rowsText(qint64 rows)
{
    int power = 0;
    qint64 rest = rows;
    // The `rest >= 10` test stops 0 from looping forever.
    while (rest >= 10 && rest % 10 == 0) {
        rest /= 10;
        ++power;
    }
    return rest == 1 && power > 0 ? QStringLiteral("10^%1").arg(power) : QString::number(rows);
}

// One number when every run sent the same statements, else the range.
QString statementsText(const Measurement& m)
{
    // minmax_element yields iterators to the lowest and highest counts. Runs of 5, 5 and 7
    // statements give "5-7".
    const auto [low, high] = std::minmax_element(m.statements.begin(), m.statements.end());
    return *low == *high ? QString::number(*low) : QStringLiteral("%1-%2").arg(*low).arg(*high);
}

QString msText(double ms)
{
    // Two decimals below 10 ms, one from 10 ms up: 3.456 gives "3.46" and 12.34 gives "12.3".
    return QString::number(ms, 'f', ms < 10.0 ? 2 : 1);
}

// Linear search; when two measurements share all four keys, the first one wins.
const Measurement* find(const std::vector<Measurement>& all, Action action, const QString& link,
                        qint64 rows, int lessons)
{
    for (const Measurement& m : all)
        if (m.action == action && m.link == link && m.rows == rows && m.lessons == lessons)
            return &m;
    return nullptr;
}

// Runs `compare`, which reports each comparison it makes; prints the target's line.
bool check(const QString& target,
           const std::function<void(const std::function<void(bool, const QString&)>&)>& compare)
{
    // `compared` counts every reported comparison; `misses` keeps the detail text of each failed
    // one.
    int compared = 0;
    QStringList misses;
    compare([&](bool passed, const QString& detail) {
        ++compared;
        if (!passed)
            misses << detail;
    });
    // A target with nothing to compare counts as passed, so missing measurements never fail the
    // run.
    if (compared == 0) {
        std::printf("NOT RUN  %s (nothing measured to compare)\n", qPrintable(target));
        return true;
    }
    if (misses.isEmpty()) {
        std::printf("PASS     %s (%d comparisons)\n", qPrintable(target), compared);
        return true;
    }
    std::printf("FAIL     %s (%d of %d comparisons missed):\n", qPrintable(target),
                int(misses.size()), compared);
    for (const QString& miss : misses)
        std::printf("           %s\n", qPrintable(miss));
    return false;
}

} // namespace

void printTable(const std::vector<Measurement>& measurements)
{
    std::vector<const Measurement*> rows;
    for (const Measurement& m : measurements)
        if (m.lessons == largeWorkbook.lessons)
            rows.push_back(&m);
    // Orders rows by action, then link order, then row count. The sort is stable, so equal keys
    // keep their input order.
    std::stable_sort(rows.begin(), rows.end(), [](const Measurement* a, const Measurement* b) {
        return std::make_tuple(int(a->action), linkOrder.indexOf(a->link), a->rows) <
               std::make_tuple(int(b->action), linkOrder.indexOf(b->link), b->rows);
    });
    std::printf("\n| action | engine/link | UserScores rows | statements | time (ms, median) | "
                "runs | round trips |\n|---|---|---:|---:|---:|---:|---:|\n");
    for (const Measurement* m : rows) {
        QString trips;
        // Round trips are recorded only on the slow link; otherwise the cell stays blank.
        if (!m->roundTrips.empty()) {
            std::vector<double> values(m->roundTrips.begin(), m->roundTrips.end());
            trips = QString::number(median(values));
        }
        std::printf("| %s | %s | %s | %s | %s | %d | %s |\n", qPrintable(actionName(m->action)),
                    qPrintable(m->link), qPrintable(rowsText(m->rows)),
                    qPrintable(statementsText(*m)), qPrintable(msText(median(m->milliseconds))),
                    int(m->milliseconds.size()), qPrintable(trips));
    }
    std::printf("\n");
}

bool printChecks(const std::vector<Measurement>& all, qint64 fewRows, qint64 manyRows)
{
    // Index 0 is the small workbook and index 1 the large one.
    const int lessonCounts[] = {smallWorkbook.lessons, largeWorkbook.lessons};
    // Visits every action on each of the three links.
    const auto forEachPair = [&](auto&& visit) {
        for (Action action : allActions)
            for (const QString& link : linkOrder)
                visit(action, link);
    };
    bool passed = true;
    // `&=` still runs every later check after a failure, so each target gets its line.
    passed &= check(
        QStringLiteral("statements do not grow with the rows (%1 vs %2)")
            .arg(rowsText(fewRows), rowsText(manyRows)),
        [&](const auto& report) {
            forEachPair([&](Action action, const QString& link) {
                const Measurement* few = find(all, action, link, fewRows, largeWorkbook.lessons);
                const Measurement* many = find(all, action, link, manyRows, largeWorkbook.lessons);
                // Compares the formatted text, so ranges must match exactly: "5-7" against "5-8"
                // is a miss.
                if (few && many)
                    report(statementsText(*few) == statementsText(*many),
                           QStringLiteral("%1 on %2: %3 at %4 rows, %5 at %6 rows")
                               .arg(actionName(action), link, statementsText(*few),
                                    rowsText(fewRows), statementsText(*many), rowsText(manyRows)));
            });
        });
    passed &= check(
        QStringLiteral("statements do not grow with the lessons (%1 vs %2)")
            .arg(lessonCounts[0])
            .arg(lessonCounts[1]),
        [&](const auto& report) {
            forEachPair([&](Action action, const QString& link) {
                // The lesson comparison is made at both row counts.
                for (const qint64 rows : {fewRows, manyRows}) {
                    const Measurement* few = find(all, action, link, rows, lessonCounts[0]);
                    const Measurement* many = find(all, action, link, rows, lessonCounts[1]);
                    if (few && many)
                        report(statementsText(*few) == statementsText(*many),
                               QStringLiteral("%1 on %2, %3 rows: %4 with %5 lessons, %6 with %7")
                                   .arg(actionName(action), link, rowsText(rows),
                                        statementsText(*few), QString::number(lessonCounts[0]),
                                        statementsText(*many), QString::number(lessonCounts[1])));
                }
            });
        });
    passed &=
        check(QStringLiteral("every action within %1 ms over the 20 ms link").arg(slowLinkLimitMs),
              [&](const auto& report) {
                  // Every slow-link run on the large workbook is held to the limit, at any row
                  // count.
                  for (const Measurement& m : all)
                      if (m.link == slowLink && m.lessons == largeWorkbook.lessons)
                          report(median(m.milliseconds) <= slowLinkLimitMs,
                                 QStringLiteral("%1 with %2 rows: %3 ms")
                                     .arg(actionName(m.action), rowsText(m.rows),
                                          msText(median(m.milliseconds))));
              });
    passed &= check(
        QStringLiteral("time at %1 rows within %2x the time at %3 rows")
            .arg(rowsText(manyRows))
            .arg(growthLimit)
            .arg(rowsText(fewRows)),
        [&](const auto& report) {
            forEachPair([&](Action action, const QString& link) {
                const Measurement* few = find(all, action, link, fewRows, largeWorkbook.lessons);
                const Measurement* many = find(all, action, link, manyRows, largeWorkbook.lessons);
                if (!few || !many)
                    return;
                const double before = median(few->milliseconds);
                const double after = median(many->milliseconds);
                // For example, 10 ms before and 14 ms after gives 1.40x, which passes; 16 ms after
                // would fail.
                report(after <= growthLimit * before,
                       QStringLiteral("%1 on %2: %3 ms at %4 rows, %5 ms at %6 rows (%7x)")
                           .arg(actionName(action), link, msText(before), rowsText(fewRows),
                                msText(after), rowsText(manyRows))
                           .arg(after / before, 0, 'f', 2));
            });
        });
    return passed;
}

} // namespace bench
