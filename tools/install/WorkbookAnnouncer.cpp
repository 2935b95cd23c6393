#include "WorkbookAnnouncer.h"

#include "config/SettingKeys.h"
#include "config/SettingsStore.h"

#include <QFileInfo>

namespace install {

WorkbookAnnouncer::WorkbookAnnouncer(config::SettingsStore& store) : m_store(store) {}

namespace {

// The store keeps quiet about a write that fails for lack of rights, so look first.
bool canWrite(const QString& path)
{
    QFileInfo info(path);
    if (info.exists())
        return info.isFile() && info.isWritable();
    // The store creates missing folders: the nearest one that exists must take them.
    QString folder = info.absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return false;
        folder = parent;
    }
    const QFileInfo existing(folder);
    return existing.isDir() && existing.isWritable();
}

} // namespace

bool WorkbookAnnouncer::announce(const Workbook& workbook)
{
    if (!canWrite(m_store.fileName()))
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
    m_store.writeString(section, QLatin1String(keys::installSortOrder),
                        QString::number(workbook.sortOrder.value));
    return true;
}

} // namespace install
