/*
 * Runs one report job at a time and delivers its result on the runner's own thread. run cancels
 * any current job, then runs the new one on a worker thread with its own database connection, or
 * directly on the program's connection when the database is in memory. A shared Run holding an
 * atomic flag ties each job to the runner: cancel sets the flag and forgets the Run, and finish
 * ignores any result whose Run is no longer current, so each job ends with a single finished
 * signal.
 */
#include "reports/ReportRunner.h"

#include "db/Database.h"
#include "platform/GuardedConnect.h"
#include "platform/WaitCursor.h"

#include <QThread>
#include <algorithm>
#include <atomic>

namespace reports {

struct ReportRunner::Run
{
    std::atomic_bool cancelled{false};
};

ReportRunner::ReportRunner(db::Database& programDatabase, QObject* parent)
    : QObject(parent), m_programDatabase(programDatabase)
{
}

ReportRunner::~ReportRunner()
{
    // Cancelling first lets jobs that poll the flag stop early; every thread still listed is
    // waited for before it is deleted.
    cancel();
    for (QThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void ReportRunner::run(Job job)
{
    // The previous job is reported finished(false) before this job's started signal.
    cancel();
    auto run = std::make_shared<Run>();
    m_current = run;
    Q_EMIT started();
    const db::ConnectionConfig config = m_programDatabase.config();
    if (config.inMemory) {
        runOnProgramConnection(job, run);
        return;
    }
    // The worker opens its own connection from the copied config; the job, the run and the config
    // are captured by value so they outlive this call.
    QThread* thread = QThread::create([this, job, run, config] {
        Delivery delivery;
        std::exception_ptr error;
        try {
            db::Database database(config);
            database.open();
            ReportControl control;
            control.cancelled = &run->cancelled;
            control.progress = [this, run](int done, int total) {
                // Progress is queued to the runner's thread and dropped once this run is no longer
                // current.
                QMetaObject::invokeMethod(
                    this,
                    [this, run, done, total] {
                        if (run == m_current)
                            Q_EMIT progressed(done, total);
                    },
                    Qt::QueuedConnection);
            };
            delivery = job(database, control);
        } catch (const ReportCancelled&) {
        } catch (...) {
            error = std::current_exception();
        }
        // The result or error is handed back by a queued call, so finish and the delivery run on
        // the runner's thread; a cancelled job hands back an empty delivery.
        QMetaObject::invokeMethod(
            this, [this, run, delivery, error] { finish(run, delivery, error); },
            Qt::QueuedConnection);
    });
    m_threads.push_back(thread);
    // A finished thread is removed from the list and deleted later.
    connect(thread, &QThread::finished, this, [this, thread] { forget(thread); });
    thread->start();
}

void ReportRunner::runOnProgramConnection(const Job& job, const std::shared_ptr<Run>& run)
{
    Delivery delivery;
    std::exception_ptr error;
    try {
        // Runs synchronously on the calling thread under a wait cursor, with progress emitted
        // directly.
        platform::WaitCursor wait;
        ReportControl control;
        control.cancelled = &run->cancelled;
        control.progress = [this](int done, int total) { Q_EMIT progressed(done, total); };
        delivery = job(m_programDatabase, control);
    } catch (const ReportCancelled&) {
    } catch (...) {
        error = std::current_exception();
    }
    finish(run, delivery, error);
}

void ReportRunner::cancel()
{
    if (m_current) {
        m_current->cancelled = true;
        m_current.reset();
        Q_EMIT finished(false);
    }
}

void ReportRunner::finish(const std::shared_ptr<Run>& run, const Delivery& delivery,
                          std::exception_ptr error)
{
    // A job cancelled or replaced has already been reported finished.
    if (run != m_current)
        return;
    m_current.reset();
    // On an error, listeners hear finished(false) before the error is shown; an empty delivery
    // also ends as finished(false), and finished(true) is emitted only after the delivery has run.
    if (error) {
        Q_EMIT finished(false);
        platform::showError(error);
        return;
    }
    if (!delivery) {
        Q_EMIT finished(false);
        return;
    }
    platform::runGuarded(delivery);
    Q_EMIT finished(true);
}

void ReportRunner::forget(QThread* thread)
{
    m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), thread), m_threads.end());
    thread->deleteLater();
}

} // namespace reports
