/*
 * Builds database connections for tests from the KEY=VALUE file that pg-test-server.sh leaves in
 * the folder named by SYNTAVO_TEST_PG_DIR, plus standalone SQLite configs. Availability is read
 * again from that file on every call, so postgresConfig, createPostgresDatabase, pausePostgres and
 * resumePostgres all refuse with the same reason when it is missing or incomplete. Administrative
 * statements run through a short-lived, uniquely named QSqlDatabase connection to the "postgres"
 * database. Pausing and resuming run the shell script, and resuming then polls until a login
 * works. Failures throw std::runtime_error.
 */
#include "TestDatabases.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <stdexcept>

namespace testsupport {

namespace {

const char* const serverDirVariable = "SYNTAVO_TEST_PG_DIR";

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString serverDir()
{
    return qEnvironmentVariable(serverDirVariable);
}

QString infoFile()
{
    return QDir(serverDir()).filePath(QStringLiteral("info.env"));
}

// The KEY=VALUE lines that pg-test-server.sh writes; empty when the file cannot be read.
QHash<QString, QString> readServerInfo()
{
    QHash<QString, QString> info;
    QFile file(infoFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return info;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without '=' or with an empty key is skipped. The value keeps everything after the
        // first '=', so "PGPASSWORD=a=b" gives "a=b". A repeated key replaces the earlier value.
        if (equals > 0)
            info.insert(line.left(equals), line.mid(equals + 1));
    }
    return info;
}

// A plain identifier that PostgreSQL keeps as written, so the config names the same database.
bool isPlainDatabaseName(const QString& name)
{
    // The name is pasted unquoted into DROP and CREATE. Only this pattern of one leading character
    // plus at most 62 more (63 in all) reaches that SQL.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

// Runs statements on the maintenance database through a private connection; returns the first
// error, or an empty string when all succeeded.
QString runOnMaintenanceDatabase(const QStringList& statements)
{
    static int connectionCount = 0;
    // A fresh name on every call keeps this connection apart from any other registered connection,
    // including the test's own.
    const QString connectionName = QStringLiteral("testsupport-admin-%1").arg(++connectionCount);
    const db::ConnectionConfig config = postgresConfig(QStringLiteral("postgres"));
    QString error;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        admin.setHostName(config.host);
        admin.setPort(config.port);
        admin.setDatabaseName(config.database);
        admin.setUserName(config.user);
        admin.setPassword(config.password);
        admin.setConnectOptions(
            QStringLiteral("connect_timeout=%1;sslmode=disable").arg(config.connectTimeoutSeconds));
        if (!admin.open()) {
            error = QStringLiteral("cannot connect to %1: %2")
                        .arg(config.describe(), admin.lastError().text());
        } else {
            QSqlQuery query(admin);
            // Keeps "does not exist, skipping" notices out of the test output.
            query.exec(QStringLiteral("SET client_min_messages = warning"));
            // Stops at the first failing statement, so CREATE is never tried after a failed DROP,
            // and that error is the one reported.
            for (const QString& statement : statements) {
                if (!query.exec(statement)) {
                    error =
                        QStringLiteral("%1 failed: %2").arg(statement, query.lastError().text());
                    break;
                }
            }
            query.finish();
            admin.close();
        }
    }
    // Runs only after the inner scope has destroyed `admin` and `query`. Removing a connection
    // that a live QSqlDatabase still refers to makes Qt warn that it is in use.
    QSqlDatabase::removeDatabase(connectionName);
    return error;
}

void runServerScript(const QString& command)
{
    // Checking first turns a missing server folder into the readable reason rather than an error
    // from the script.
    if (!postgresAvailable())
        fail(postgresUnavailableReason());
    const QString script =
        QDir(sourceDir()).filePath(QStringLiteral("tests/support/pg-test-server.sh"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), {script, command, serverDir()});
    // On time-out the script is killed and reaped before the throw, so no child outlives the
    // QProcess.
    if (!process.waitForFinished(90'000)) {
        process.kill();
        process.waitForFinished();
        fail(QStringLiteral("pg-test-server.sh %1 did not finish in 90 s").arg(command));
    }
    // A crash and a non-zero exit both fail, and the message includes the script's merged output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        fail(QStringLiteral("pg-test-server.sh %1 failed:\n%2")
                 .arg(command, QString::fromLocal8Bit(process.readAll())));
    }
}

} // namespace

QString sourceDir()
{
    const QString fromEnvironment = qEnvironmentVariable("SYNTAVO_SOURCE_DIR");
    // SYNTAVO_BUILT_SOURCE_DIR is a compile-time definition, used only when the environment
    // variable is unset or empty.
    return fromEnvironment.isEmpty() ? QStringLiteral(SYNTAVO_BUILT_SOURCE_DIR) : fromEnvironment;
}

QString postgresUnavailableReason()
{
    if (serverDir().isEmpty()) {
        return QStringLiteral("PostgreSQL test server not available: %1 is not set "
                              "(run the test through ctest, which starts the server)")
            .arg(QLatin1String(serverDirVariable));
    }
    const QHash<QString, QString> info = readServerInfo();
    if (info.isEmpty()) {
        return QStringLiteral("PostgreSQL test server not available: cannot read %1 "
                              "(did the server_start test of its fixture run and pass?)")
            .arg(infoFile());
    }
    bool portOk = false;
    // toInt sets portOk to false for a missing or non-numeric PGPORT, such as "" or "abc".
    info.value(QStringLiteral("PGPORT")).toInt(&portOk);
    if (!portOk || info.value(QStringLiteral("PGPASSWORD")).isEmpty()) {
        return QStringLiteral("PostgreSQL test server not available: %1 names no port or password")
            .arg(infoFile());
    }
    return {};
}

bool postgresAvailable()
{
    return postgresUnavailableReason().isEmpty();
}

bool runningOnCi()
{
    const QString ci = qEnvironmentVariable("CI").toLower();
    // The comparison ignores case, so "TRUE" and "1" count but "yes" does not.
    return ci == QLatin1String("true") || ci == QLatin1String("1");
}

db::ConnectionConfig postgresConfig(const QString& database)
{
    if (!postgresAvailable())
        fail(postgresUnavailableReason());
    const QHash<QString, QString> info = readServerInfo();
    db::ConnectionConfig config;
    config.engine = db::Engine::Postgres;
    config.host = info.value(QStringLiteral("PGHOST"), QStringLiteral("127.0.0.1"));
    config.port = info.value(QStringLiteral("PGPORT")).toInt();
    config.database = database;
    config.user = info.value(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    config.password = info.value(QStringLiteral("PGPASSWORD"));
    // The test server has no certificate; skip the TLS attempt that "prefer" would make.
    config.sslMode = QStringLiteral("disable");
    return config;
}

db::ConnectionConfig createPostgresDatabase(const QString& name)
{
    if (!isPlainDatabaseName(name)) {
        fail(QStringLiteral("test database name \"%1\" is not a plain lower-case identifier "
                            "([a-z_][a-z0-9_]*, at most 63 characters)")
                 .arg(name));
    }
    // These names pass the pattern but would drop the maintenance database or a template.
    if (name == QLatin1String("postgres") || name.startsWith(QLatin1String("template")))
        fail(QStringLiteral("test database name \"%1\" is reserved by the server").arg(name));
    // FORCE ends other sessions on a leftover database of the same name, which would otherwise
    // make the drop fail.
    const QString error = runOnMaintenanceDatabase({
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name),
        QStringLiteral("CREATE DATABASE %1").arg(name),
    });
    if (!error.isEmpty())
        fail(QStringLiteral("cannot create test database %1: %2").arg(name, error));
    return postgresConfig(name);
}

void pausePostgres()
{
    runServerScript(QStringLiteral("pause"));
}

void resumePostgres()
{
    runServerScript(QStringLiteral("resume"));
    // pg_ctl waits for the server already; this also proves that a password login works again.
    QDeadlineTimer deadline(30'000);
    QString error;
    // Retries every 100 ms for up to 30 s. The do-while makes at least one attempt, and on failure
    // the last error is reported.
    do {
        error = runOnMaintenanceDatabase({QStringLiteral("SELECT 1")});
        if (error.isEmpty())
            return;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    fail(QStringLiteral("the resumed PostgreSQL test server does not answer: %1").arg(error));
}

db::ConnectionConfig sqliteConfig(const QString& folder)
{
    db::ConnectionConfig config = db::ConnectionConfig::standalone(folder);
    // Lets open() create the file, so a fresh temporary folder needs no preparation.
    config.createIfMissing = true;
    return config;
}

} // namespace testsupport
