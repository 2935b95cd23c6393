#pragma once
// A database with the program's schema, on SQLite or the test PostgreSQL server, and the
// reading of whole tables back as text for the import tests.

#include "db/Database.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "support/TestDatabases.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace toolstest {

class ImportFixture
{
public:
    // Creates the database and opens it; false when PostgreSQL is wanted but absent.
    bool start(db::Engine engine, const QString& name)
    {
        m_database.reset();
        if (engine == db::Engine::Sqlite) {
            m_folder = std::make_unique<QTemporaryDir>();
            m_database =
                std::make_unique<db::Database>(testsupport::sqliteConfig(m_folder->path()));
        } else {
            if (!testsupport::postgresAvailable())
                return false;
            m_database = std::make_unique<db::Database>(testsupport::createPostgresDatabase(name));
        }
        m_database->open();
        db::schema::createOrUpgrade(*m_database);
        return true;
    }

    db::Database& database() { return *m_database; }

    // Every row of "SELECT fields FROM rest", its fields joined by "|".
    QStringList rows(const QStringList& fields, const QString& rest)
    {
        db::Query query(*m_database);
        query.setSql(
            QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), rest));
        query.open();
        QStringList result;
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (const QString& field : fields)
                values << query.fieldAsString(field.split(QLatin1Char(' ')).last());
            result << values.join(QLatin1Char('|'));
        }
        return result;
    }

    // The content of a workbook's five tables, in key order.
    QStringList contentDump(const QString& prefix)
    {
        return rows({"lesson_id", "name", "sequence",
                     "CASE WHEN print_certificate THEN 1 ELSE 0 END certificate"},
                    prefix + "Lesson ORDER BY lesson_id") +
               rows({"lesson_id", "task_id", "action", "weight"},
                    prefix + "Order ORDER BY lesson_id, task_id") +
               rows({"lesson_id", "task_id", "text", "wav_file"},
                    prefix + "review ORDER BY lesson_id, task_id") +
               rows({"lesson_id", "task_id", "problem_id", "question", "answers",
                     "correct_response", "error_response"},
                    prefix + "Question ORDER BY lesson_id, task_id, problem_id") +
               rows({"lesson_id", "task_id", "problem_id", "phrase", "problem_type"},
                    prefix + "Diagram ORDER BY lesson_id, task_id, problem_id");
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<db::Database> m_database;
};

} // namespace toolstest
