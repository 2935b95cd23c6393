#pragma once
// syntavo-install report: one table of a teacher's report as CSV, for a school's scripts.

#include "CommandLine.h"

#include <QTextStream>

namespace db {
class Database;
}

namespace install {

class ReportCommand
{
public:
    // messages: where errors and notes go (standard error in the tool).
    explicit ReportCommand(QTextStream& messages) : m_out(messages) {}

    // Writes the table to request.output or standard output; the tool's exit code. Throws
    // db::EDatabaseError and InstallError.
    int run(db::Database& database, const ReportRequest& request);

private:
    int failure(const QString& message);

    QTextStream& m_out;
};

} // namespace install
