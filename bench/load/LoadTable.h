#pragma once
// The students' measurements merged: per action the runs, latency percentiles, statements
// and errors, as the load table prints them.

#include "StudentAction.h"

#include <QString>
#include <vector>

namespace load {

// The value below which `fraction` of the sorted values lie (nearest rank); NaN when empty.
double percentile(const std::vector<double>& sorted, double fraction);

struct ActionSummary
{
    StudentAction action;
    size_t runs = 0;
    double p50 = 0, p95 = 0, p99 = 0, max = 0;
    double statementsMean = 0;
    int statementsMax = 0;
    int errors = 0;
};

std::vector<ActionSummary> summarise(const std::vector<const ActionRecords*>& students);

// The table in Markdown, one row per action that ran or failed.
QString formatTable(const std::vector<ActionSummary>& summaries);

} // namespace load
