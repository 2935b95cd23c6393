#pragma once
// The program's settings: named values in sections, kept as text in the user's settings
// file with the machine-wide file (where an installation leaves its announcements) read
// where the user's file has no value.

#include "config/SettingKeys.h"

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace config {

class SettingsStore
{
public:
    // The installation's store: the user's "Orvendel/VI2003.ini" over the machine-wide one.
    SettingsStore();
    // A store kept in the INI file at iniPath, reading fallbackIniPath (if given) for
    // values that file lacks.
    explicit SettingsStore(const QString& iniPath, const QString& fallbackIniPath = QString());
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Where the installation's store lives for this user and for the whole machine.
    static QString userFilePath();
    static QString machineFilePath();

    QString fileName() const { return m_path; }
    QString fallbackFileName() const { return m_fallbackPath; }

    // Opens may nest; the last close writes everything to disk.
    void open();
    void close();
    bool isOpen() const { return m_openCount > 0; }

    // A section is named like "Install\SV" (backslashes separate subsections); "" is the
    // top of the store. Value names are plain names such as "Play Audio".
    QString readString(const QString& section, const QString& name,
                       const QString& defaultValue) const;
    void writeString(const QString& section, const QString& name, const QString& value);
    // Integers are kept as decimal text; anything else reads as the default.
    int readInteger(const QString& section, const QString& name, int defaultValue) const;
    void writeInteger(const QString& section, const QString& name, int value);
    // A flag is an integer: 0 is off, any other number is on.
    bool readFlag(const QString& section, const QString& name, bool defaultValue) const;
    void writeFlag(const QString& section, const QString& name, bool value);

    // Removes the section with all its values and subsections.
    void eraseSection(const QString& section);
    // False when eraseSection would leave the section standing: the machine-wide file holds it
    // and this user cannot write that file.
    bool canEraseSection(const QString& section) const;
    // The direct subsections of parent, sorted.
    QStringList sectionNames(const QString& parent) const;

    QString read(const StringSetting& setting, const QString& defaultValue) const;
    void write(const StringSetting& setting, const QString& value);
    int read(const IntegerSetting& setting) const;
    void write(const IntegerSetting& setting, int value);
    bool read(const FlagSetting& setting) const;
    void write(const FlagSetting& setting, bool value);

    // Opens the store for the lifetime of a scope.
    class Session
    {
    public:
        explicit Session(SettingsStore& store) : m_store(store) { m_store.open(); }
        ~Session() { m_store.close(); }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        SettingsStore& m_store;
    };

private:
    void requireOpen() const;
    // The stored text of a value, from the user's file or else the fallback; null if absent.
    QString storedText(const QString& section, const QString& name) const;

    QString m_path;
    bool m_ownerOnly = false; // the user's own file, kept private to its owner
    QString m_fallbackPath;
    int m_openCount = 0;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QSettings> m_fallback;
};

} // namespace config
