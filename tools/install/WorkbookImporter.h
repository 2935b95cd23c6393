#pragma once
// Replaces a workbook's five content tables with the rows of its source in one
// transaction, so that the database holds the old content or the new, never a mix.

#include "InstallError.h"
#include "WorkbookSource.h"

#include <QHash>
#include <QStringList>

namespace db {
class Database;
}

namespace install {

struct ImportCounts
{
    int lessons = 0;
    int tasks = 0;
    int reviews = 0;
    int questions = 0;
    int sentences = 0;
};

class WorkbookImporter
{
public:
    explicit WorkbookImporter(db::Database& database);

    // Imports a workbook that passed the checker. Throws InstallError, before touching the
    // database, when a named file is gone, the prefix cannot name tables or differs only in
    // letter case from another workbook's, and
    // db::EffDatabaseError, after rolling back, when the engine refuses a statement.
    ImportCounts import(const Workbook& workbook);

private:
    void loadFiles(const Workbook& workbook);
    // Prefixes of the workbooks the database holds, in their case where it is kept.
    QStringList knownPrefixes();
    // Throws InstallError when the prefix names another workbook's tables.
    void refuseCaseVariant(const Workbook& workbook);
    QString fileText(const Workbook& workbook, const QString& path) const;
    void insertLesson(const QString& prefix, const Lesson& lesson);
    void insertTask(const QString& prefix, const Workbook& workbook, const Lesson& lesson,
                    const Task& task);

    db::Database& m_database;
    QHash<QString, QString> m_files; // by resolved path
    ImportCounts m_counts;
};

} // namespace install
