/*
 * Merges every student's per-action records into one summary per action and renders them as a
 * Markdown table. summarise pools all latencies for an action, sorts them, takes nearest-rank
 * percentiles, and totals statements and errors. formatTable writes one row for each summary.
 */
#include "LoadTable.h"

#include <algorithm>
#include <cmath>

namespace load {

double percentile(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty())
        return std::nan("");
    // Nearest rank. With 20 values and 0.95, rank is 19 and sorted[18] is returned. The clamp maps
    // fraction 0 to the first value and anything past 1 to the last.
    const auto rank = size_t(std::ceil(fraction * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

std::vector<ActionSummary> summarise(const std::vector<const ActionRecords*>& students)
{
    std::vector<ActionSummary> summaries;
    for (int index = 0; index < actionCount; ++index) {
        ActionSummary summary{StudentAction(index)};
        std::vector<double> times;
        long long statements = 0;
        for (const ActionRecords* records : students) {
            // Every student's ActionRecords is indexed by action number and must hold actionCount
            // entries.
            const ActionRecord& record = (*records)[size_t(index)];
            times.insert(times.end(), record.milliseconds.begin(), record.milliseconds.end());
            for (const int count : record.statements) {
                statements += count;
                // The mean and the max are both taken over single runs, not over students.
                summary.statementsMax = std::max(summary.statementsMax, count);
            }
            summary.errors += record.errors;
        }
        std::sort(times.begin(), times.end());
        summary.runs = times.size();
        // An action with no runs and no errors gets no row. One that only failed keeps a row with
        // NaN percentiles and max and a statement mean of 0.
        if (times.empty() && summary.errors == 0)
            continue;
        summary.p50 = percentile(times, 0.50);
        summary.p95 = percentile(times, 0.95);
        summary.p99 = percentile(times, 0.99);
        summary.max = times.empty() ? std::nan("") : times.back();
        summary.statementsMean = times.empty() ? 0 : double(statements) / double(times.size());
        summaries.push_back(summary);
    }
    return summaries;
}

QString formatTable(const std::vector<ActionSummary>& summaries)
{
    QString table = QStringLiteral("| action | runs | p50 ms | p95 ms | p99 ms | max ms | "
                                   "statements (mean, max) | errors |\n"
                                   "|---|---:|---:|---:|---:|---:|---:|---:|\n");
    const auto ms = [](double value) { return QString::number(value, 'f', 2); };
    for (const ActionSummary& s : summaries)
        table += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7, %8 | %9 |\n")
                     .arg(actionName(s.action))
                     .arg(s.runs)
                     .arg(ms(s.p50), ms(s.p95), ms(s.p99), ms(s.max))
                     .arg(QString::number(s.statementsMean, 'f', 1))
                     .arg(s.statementsMax)
                     .arg(s.errors);
    return table;
}

} // namespace load
