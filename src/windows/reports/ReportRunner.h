#pragma once
// Runs one report at a time away from the window: on a thread of its own with a connection of
// its own to the program's database, so that a district's class overview never freezes the
// window. The result is handed to the window's thread; a failure goes to the general error
// display. A database in memory (an author's preview) exists only on the program's own
// connection, so there the report runs on that connection, on the window's thread.

#include "reports/ReportQueries.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace db {
class Database;
}

namespace reports {

class ReportRunner : public QObject
{
    Q_OBJECT
public:
    // What to do with a report's result, on the window's thread.
    using Delivery = std::function<void()>;
    // A report: runs the queries on `database` under `control` and returns its delivery.
    using Job = std::function<Delivery(db::Database& database, const ReportControl& control)>;

    explicit ReportRunner(db::Database& programDatabase, QObject* parent = nullptr);
    // Cancels what still runs and waits for it to stop at its next statement.
    ~ReportRunner() override;

    // Starts a job; one that still runs is cancelled and its result dropped.
    void run(Job job);
    // Raises the running job's cancel flag: it stops before its next statement.
    void cancel();
    bool isRunning() const { return m_current != nullptr; }

Q_SIGNALS:
    void started();
    void progressed(int done, int total);
    // The job ended: delivered, cancelled or failed (the failure already shown).
    void finished(bool delivered);

private:
    struct Run;
    void runOnProgramConnection(const Job& job, const std::shared_ptr<Run>& run);
    void finish(const std::shared_ptr<Run>& run, const Delivery& delivery,
                std::exception_ptr error);
    void forget(QThread* thread);

    db::Database& m_programDatabase;
    std::shared_ptr<Run> m_current;
    std::vector<QThread*> m_threads; // still running, the cancelled ones included
};

} // namespace reports
