#pragma once
// Databases for tests: the shared throwaway PostgreSQL server, fresh databases on it, SQLite files.

#include "db/ConnectionConfig.h"

#include <QString>
#include <QTest>

#include <exception>

namespace testsupport {

// The source tree: SYNTAVO_SOURCE_DIR, else the tree this library was built from.
QString sourceDir();

// True when the test run started the PostgreSQL test server: SYNTAVO_TEST_PG_DIR is set and
// its info.env names a port and a password.
bool postgresAvailable();

// Why postgresAvailable() is false, for the skip or failure message; empty when it is true.
QString postgresUnavailableReason();

// True when CI=true (or 1): there a test that needs PostgreSQL fails instead of skipping.
bool runningOnCi();

// The superuser's connection to `database` on the test server.
// Throws std::runtime_error when the server is not available.
db::ConnectionConfig postgresConfig(const QString& database);

// Drops (WITH (FORCE)) and creates the database `name` on the test server and returns its
// connection. The name is a plain lower-case identifier: letters a-z, digits and underscores.
// Throws std::runtime_error with the reason on failure.
db::ConnectionConfig createPostgresDatabase(const QString& name);

// Kills the test server at once (as a crash or a pulled cable would), keeping its data and port.
// Throws std::runtime_error on failure. Prefer PostgresPause, which resumes even when a test fails.
void pausePostgres();

// Starts the paused server again on the same port and waits until it answers.
// Throws std::runtime_error on failure.
void resumePostgres();

// A standalone SQLite database in `folder`, created on first open.
db::ConnectionConfig sqliteConfig(const QString& folder);

} // namespace testsupport

// Skips the running test when the PostgreSQL test server is not available, or fails it on CI,
// where a skipped database test would hide a broken set-up.
#define SYNTAVO_REQUIRE_POSTGRES()                                                                 \
    do {                                                                                           \
        if (!testsupport::postgresAvailable()) {                                                   \
            if (testsupport::runningOnCi())                                                        \
                QFAIL(qPrintable(testsupport::postgresUnavailableReason()));                       \
            QSKIP(qPrintable(testsupport::postgresUnavailableReason()));                           \
        }                                                                                          \
    } while (false)

// Declares `config` as a fresh database `name` on the test server; skips the test when there is
// no server (fails on CI) and fails it with the reason when the database cannot be made.
#define SYNTAVO_POSTGRES_DATABASE(config, name)                                                    \
    SYNTAVO_REQUIRE_POSTGRES();                                                                    \
    db::ConnectionConfig config;                                                                   \
    try {                                                                                          \
        config = testsupport::createPostgresDatabase(name);                                        \
    } catch (const std::exception& syntavoCreateError_) {                                          \
        QFAIL(syntavoCreateError_.what());                                                         \
    }
