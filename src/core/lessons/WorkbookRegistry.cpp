/*
 * Maintains table Workbook at start-up. registerInstalledWorkbooks reads the settings section
 * announced for each built-in prefix and checks, with one of two count queries, whether the prefix
 * already has a row. If it has none, registerWorkbook writes a row and then erases the
 * announcement. discardBrokenWorkbooks collects the prefixes of valid rows whose Lesson table
 * fails to open, and flips their valid_workbook flags only after closing that query. Failures are
 * logged to the workbooks category with the text whyOf extracts.
 */
#include "lessons/WorkbookRegistry.h"

#include "config/SettingKeys.h"
#include "config/SettingsStore.h"
#include "db/DatabaseError.h"
#include "db/Names.h"
#include "db/Query.h"
#include "db/Table.h"

#include <QLoggingCategory>
#include <stdexcept>

namespace {
// syntavo.workbooks: workbooks that could not be registered or were discarded, and why. Off by
// default, as every category of the program (see db/Log.h).
Q_LOGGING_CATEGORY(logWorkbooks, "syntavo.workbooks", QtCriticalMsg)

QString whyOf(const std::exception& error)
{
    // A database error carries its own message; any other exception falls back to what(), read as
    // UTF-8.
    if (const auto* databaseError = dynamic_cast<const db::EDatabaseError*>(&error))
        return databaseError->message();
    return QString::fromUtf8(error.what());
}
} // namespace

namespace keys = config::settings;

const QStringList TWorkbookRegistry::builtInPrefixes{QStringLiteral("SV"), QStringLiteral("ASV"),
                                                     QStringLiteral("DORA1")};

TWorkbookRegistry::TWorkbookRegistry(db::Database& database, config::SettingsStore& store)
    : m_database(database), m_store(store)
{
}

bool TWorkbookRegistry::registerInstalledWorkbooks()
{
    db::Query registered(m_database);
    registered.setSql(
        QStringLiteral("SELECT count(*) myCount\nFROM   workbook\nWHERE  valid_workbook\n"
                       "       AND prefix = :p_book"));
    // An announcement the program cannot erase (a classroom's machine-wide file) stands at
    // every start: it is registered once, and a workbook discarded since stays discarded.
    db::Query everRegistered(m_database);
    everRegistered.setSql(
        QStringLiteral("SELECT count(*) myCount\nFROM   workbook\nWHERE  prefix = :p_book"));
    config::SettingsStore::Session session(m_store);
    for (const QString& prefix : builtInPrefixes) {
        const QString section = keys::installSection(prefix);
        // A section whose name is missing or only blanks counts as no announcement.
        if (m_store.readString(section, QLatin1String(keys::installName), {}).trimmed().isEmpty())
            continue;
        if (holdsNul(section))
            continue; // a tampered announcement: no database can store it, so it is none
        // An erasable announcement is checked against valid rows only, so a workbook discarded
        // earlier is registered again when it is announced anew. An unerasable one is checked
        // against any row, valid or not.
        db::Query& existing = m_store.canEraseSection(section) ? registered : everRegistered;
        existing.setParam(QStringLiteral("p_book"), prefix);
        existing.open();
        // count(*) always yields exactly one row, so the field is read without an eof check.
        const int count = existing.fieldAsInteger(QStringLiteral("myCount"));
        existing.close();
        if (count != 0)
            continue; // already registered: the announcement stays and changes nothing
        try {
            registerWorkbook(prefix, section);
        } catch (const std::exception& error) {
            qCWarning(logWorkbooks).noquote()
                << "Could not register the workbook" << prefix << "-" << whyOf(error);
            // Stops at the first failure; prefixes later in builtInPrefixes are not tried in this
            // run.
            return false;
        }
    }
    return true;
}

bool TWorkbookRegistry::holdsNul(const QString& section)
{
    // Checks the five values registerWorkbook writes; a NUL in any one of them rejects the whole
    // section.
    for (const char* name : {keys::installName, keys::installAuthor, keys::installCopyright,
                             keys::installPrintWorkbook, keys::installSortOrder})
        if (m_store.readString(section, QLatin1String(name), {}).contains(QChar(0)))
            return true;
    return false;
}

void TWorkbookRegistry::registerWorkbook(const QString& prefix, const QString& section)
{
    auto read = [&](const char* name, const QString& fallback = {}) {
        return m_store.readString(section, QLatin1String(name), fallback);
    };
    bool isNumber = false;
    // A missing SortOrder reads as installSortOrderDefault. Blanks around the value are trimmed,
    // so " 5 " gives 5, while "5a" leaves isNumber false.
    const int sortOrder =
        read(keys::installSortOrder, QString::number(keys::installSortOrderDefault))
            .trimmed()
            .toInt(&isNumber);

    db::Table table(m_database);
    table.setTableName(QStringLiteral("Workbook"));
    table.open();
    if (!isNumber)
        throw std::invalid_argument("SortOrder is not a whole number");
    table.append();
    table.setField(QStringLiteral("name"), read(keys::installName));
    table.setField(QStringLiteral("author"), read(keys::installAuthor));
    table.setField(QStringLiteral("copyright"), read(keys::installCopyright));
    table.setField(QStringLiteral("prnt_workbook"), read(keys::installPrintWorkbook));
    table.setField(QStringLiteral("sort_order"), sortOrder);
    table.setField(QStringLiteral("valid_workbook"), true);
    table.setField(QStringLiteral("prefix"), prefix);
    try {
        table.post();
    } catch (...) {
        // Drops the half-written row before the error reaches the caller.
        table.cancel();
        throw;
    }
    // Erased only after the post has succeeded, so a failed post leaves the announcement in place
    // for the next start.
    m_store.eraseSection(section);
}

void TWorkbookRegistry::discardBrokenWorkbooks(const std::function<void()>& afterRow)
{
    db::Query valid(m_database);
    valid.setSql(QStringLiteral("SELECT *\nFROM   workbook\nWHERE  valid_workbook"));
    valid.open();
    QStringList broken;
    for (; !valid.eof(); valid.next()) {
        const QString prefix = valid.fieldAsString(QStringLiteral("prefix"));
        try {
            db::Table lessons(m_database);
            lessons.setTableName(db::workbookTable(prefix, QStringLiteral("Lesson")));
            // Opening the prefix's Lesson table is the whole test: any exception it throws marks
            // the workbook broken, whatever the cause.
            lessons.open();
        } catch (const std::exception& error) {
            qCWarning(logWorkbooks).noquote()
                << "The workbook" << prefix << "is discarded:" << whyOf(error);
            broken << prefix;
        }
        if (afterRow)
            afterRow();
    }
    valid.close();

    // Updates run only after the reading query is closed, so no workbook row changes while that
    // query is still walking the rows.
    for (const QString& prefix : broken) {
        db::Table workbooks(m_database);
        workbooks.setTableName(QStringLiteral("Workbook"));
        workbooks.open();
        // The valid row of the prefix: an older, discarded row of it may come first.
        if (workbooks.locate(QStringLiteral("prefix;valid_workbook"), {prefix, true})) {
            workbooks.edit();
            workbooks.setField(QStringLiteral("valid_workbook"), false);
            workbooks.post();
        }
    }
}

int TWorkbookRegistry::countValidWorkbooks()
{
    db::Query query(m_database);
    query.setSql(
        QStringLiteral("SELECT   count(*) myCount\nFROM     workbook\nWHERE    valid_workbook"));
    query.open();
    return query.fieldAsInteger(QStringLiteral("myCount"));
}

int TWorkbookRegistry::countAdministrators()
{
    db::Query query(m_database);
    query.setSql(QStringLiteral("SELECT count(*) myCount\nFROM   users\nWHERE  is_admin is true"));
    query.open();
    return query.fieldAsInteger(QStringLiteral("myCount"));
}
