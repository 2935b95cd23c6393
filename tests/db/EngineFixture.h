#pragma once
// A fresh database with the program's schema on the engine under test, for each test function.

#include "db/Database.h"
#include "db/Schema.h"
#include "support/TestDatabases.h"

#include <QTemporaryDir>
#include <memory>

class EngineFixture
{
public:
    explicit EngineFixture(db::Engine engine) : m_engine(engine) {}

    db::Engine engine() const { return m_engine; }
    QString engineName() const { return m_engine == db::Engine::Sqlite ? "SQLite" : "PostgreSQL"; }

    // Creates the database with the schema of a version and opens it; returns false when the
    // engine is not available here.
    bool start(const QString& name, int schemaVersion = db::schema::currentVersion)
    {
        m_database.reset();
        if (m_engine == db::Engine::Sqlite) {
            m_folder = std::make_unique<QTemporaryDir>();
            m_database =
                std::make_unique<db::Database>(testsupport::sqliteConfig(m_folder->path()));
        } else {
            if (!testsupport::postgresAvailable())
                return false;
            m_database = std::make_unique<db::Database>(testsupport::createPostgresDatabase(name));
        }
        m_database->open();
        db::schema::createOrUpgrade(*m_database, schemaVersion);
        return true;
    }

    db::Database& database() { return *m_database; }

    // A second connection to the same database, as another classroom machine would have.
    std::unique_ptr<db::Database> secondConnection()
    {
        auto other = std::make_unique<db::Database>(m_database->config());
        other->open();
        return other;
    }

    void addWorkbookTables(const QString& prefix)
    {
        m_database->beginTransaction();
        db::schema::recreateWorkbookTables(*m_database, prefix);
        m_database->commit();
    }

private:
    db::Engine m_engine;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<db::Database> m_database;
};
