#pragma once
// The start-up work on table Workbook: registering the workbooks an installation announced
// in the settings, discarding those whose lesson table is missing, and the counts that
// decide whether the program can go on.

#include <QStringList>
#include <functional>

namespace config {
class SettingsStore;
}
namespace db {
class Database;
}

class TWorkbookRegistry
{
public:
    // The prefixes an installation may announce, in the order they are registered.
    static const QStringList builtInPrefixes;

    TWorkbookRegistry(db::Database& database, config::SettingsStore& store);

    // Turns each "Install\" + prefix announcement into a valid Workbook row and erases it.
    // One that cannot be erased is registered only while its prefix has no row at all.
    // Returns false when writing a row or erasing its announcement failed; rows posted for
    // earlier prefixes stay. The check for an existing registration is not guarded.
    bool registerInstalledWorkbooks();

    // Marks every valid workbook whose lesson table cannot be opened as not valid.
    // afterRow runs after every row (the caller lets window messages through).
    void discardBrokenWorkbooks(const std::function<void()>& afterRow = {});

    int countValidWorkbooks();
    int countAdministrators();

private:
    // Whether a value of the announcement holds a NUL character.
    bool holdsNul(const QString& section);
    void registerWorkbook(const QString& prefix, const QString& section);

    db::Database& m_database;
    config::SettingsStore& m_store;
};
