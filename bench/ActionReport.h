#pragma once
// The measured runs of the student actions, and the markdown table and target checks that the
// benchmark prints from them.

#include "BenchLinks.h"
#include "StudentActions.h"

#include <QString>
#include <vector>

namespace bench {

struct Measurement
{
    Action action;
    QString link;
    qint64 rows;
    int lessons;
    std::vector<quint64> statements; // per run
    std::vector<double> milliseconds;
    std::vector<quint64> roundTrips; // chunks sent to the server; over the slow link only
};

// Prints the runs on the 200-lesson workbook as one markdown table.
void printTable(const std::vector<Measurement>& measurements);

// Prints one line per target with PASS or FAIL and what missed it; a target whose
// measurements are missing (a quick run, no server) is NOT RUN. False when any target failed.
bool printChecks(const std::vector<Measurement>& measurements, qint64 fewRows, qint64 manyRows);

} // namespace bench
