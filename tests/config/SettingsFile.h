#pragma once
// A settings file of its own for each test, written and read value by value as raw text.

#include "config/SettingsStore.h"

#include <QMap>
#include <QTemporaryDir>

// Values as the store holds them: "section/name" → text ("/Play Audio" for the top
// section). A null text leaves the value out.
using RawValues = QMap<QString, QString>;

namespace keys {
const QString playAudio = QStringLiteral("/Play Audio");
const QString audioPath = QStringLiteral("/Audio Path");
const QString autoSignIn = QStringLiteral("Sign In/Auto Sign In");
const QString protocol = QStringLiteral("Network/Protocol");
const QString serverName = QStringLiteral("Network/Server Name");
} // namespace keys

class SettingsFile
{
public:
    SettingsFile() : store(dir.filePath(QStringLiteral("VI2003.ini"))) {}

    QString path() const { return store.fileName(); }

    void put(const RawValues& values)
    {
        config::SettingsStore::Session session(store);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!it.value().isNull())
                store.writeString(section(it.key()), name(it.key()), it.value());
        }
    }

    // The stored text of a value; null when it is absent.
    QString stored(const QString& key)
    {
        config::SettingsStore::Session session(store);
        return store.readString(section(key), name(key), QString());
    }

    QTemporaryDir dir;
    config::SettingsStore store;

private:
    static QString section(const QString& key) { return key.section(QLatin1Char('/'), 0, 0); }
    static QString name(const QString& key) { return key.section(QLatin1Char('/'), 1); }
};
