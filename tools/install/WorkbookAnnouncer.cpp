/*
 * Writes an imported workbook's fields into its install settings section, for the program to pick
 * up later. The file is tested for writability before any change, and all writes go through one
 * store Session.
 */
#include "WorkbookAnnouncer.h"

#include "SettingsFile.h"
#include "config/SettingKeys.h"
#include "config/SettingsStore.h"

namespace install {

WorkbookAnnouncer::WorkbookAnnouncer(config::SettingsStore& store) : m_store(store) {}

bool WorkbookAnnouncer::announce(const Workbook& workbook)
{
    // Checked first, so an unwritable file leaves any earlier section as it was.
    if (!canWriteSettingsFile(m_store.fileName()))
        return false;
    namespace keys = config::settings;
    const QString section = keys::installSection(workbook.prefix.value);
    config::SettingsStore::Session session(m_store);
    // Values of an earlier announcement that this one lacks must not linger.
    m_store.eraseSection(section);
    m_store.writeString(section, QLatin1String(keys::installName), workbook.name.value);
    m_store.writeString(section, QLatin1String(keys::installAuthor), workbook.author.value);
    m_store.writeString(section, QLatin1String(keys::installCopyright), workbook.copyright.value);
    m_store.writeString(section, QLatin1String(keys::installPrintWorkbook),
                        workbook.printWorkbook.value);
    // The sort order is stored as its decimal text, so 7 becomes "7".
    m_store.writeString(section, QLatin1String(keys::installSortOrder),
                        QString::number(workbook.sortOrder.value));
    return true;
}

} // namespace install
