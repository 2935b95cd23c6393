#pragma once
// What the database benchmarks share: the names of the links they measure over, and the median
// they report.

#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

// The link names the tables use; the targets for the slow link refer to the last one.
inline const QString sqliteLink = QStringLiteral("SQLite");
inline const QString localLink = QStringLiteral("PostgreSQL, 127.0.0.1");
inline const QString slowLink = QStringLiteral("PostgreSQL, 20 ms link");

inline double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace bench
