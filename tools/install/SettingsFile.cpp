/*
 * Checks that the settings file can be written before anything is written to it, and writes the
 * TCP/IP server settings only after that check passes.
 */
#include "SettingsFile.h"

#include "config/SettingKeys.h"
#include "config/SettingsStore.h"

#include <QFileInfo>

namespace install {

bool canWriteSettingsFile(const QString& path)
{
    QFileInfo info(path);
    if (info.exists())
        return info.isFile() && info.isWritable();
    // The store creates missing folders: the nearest one that exists must take them.
    QString folder = info.absolutePath();
    // Climbs toward the root until a folder exists: for /a/b/c/settings.ini with only /a present,
    // the rights of /a decide. At the root absolutePath returns the folder itself, which ends the
    // climb with false.
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return false;
        folder = parent;
    }
    const QFileInfo existing(folder);
    return existing.isDir() && existing.isWritable();
}

bool writeServerName(config::SettingsStore& store, const QString& serverName)
{
    if (!canWriteSettingsFile(store.fileName()))
        return false;
    namespace keys = config::settings;
    config::SettingsStore::Session session(store);
    // Both keys are written within the one session opened above.
    store.write(keys::networkProtocol, keys::protocolTcpIp);
    store.write(keys::serverName, serverName);
    return true;
}

} // namespace install
