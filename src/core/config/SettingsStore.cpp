#include "config/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <climits>
#include <optional>
#include <stdexcept>

namespace config {

namespace {

const QString organisationName = QStringLiteral("Orvendel");
const QString applicationName = QStringLiteral("VI2003");

// Sections are named with backslashes as in the registry; QSettings groups use slashes.
QString groupPath(const QString& section)
{
    QString path = section;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString valueKey(const QString& section, const QString& name)
{
    // A separator in a value name would quietly turn it into a subsection.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        throw std::invalid_argument("settings value name is empty or holds a separator");
    const QString group = groupPath(section);
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

// An unquoted value with commas in a hand-written INI file comes back as a list.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Optional blanks, an optional sign and decimal digits that fit in an int; nothing else.
std::optional<int> parseDecimalInteger(const QString& text)
{
    const QString digits = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == QLatin1Char('-') || digits[i] == QLatin1Char('+'))) {
        negative = digits[i] == QLatin1Char('-');
        ++i;
    }
    if (i == digits.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > INT_MAX)
        return std::nullopt;
    return int(value);
}

bool holdsGroup(QSettings& settings, const QString& group)
{
    if (group.isEmpty())
        return !settings.allKeys().isEmpty();
    settings.beginGroup(group);
    const bool found = !settings.allKeys().isEmpty();
    settings.endGroup();
    return found;
}

constexpr QFile::Permissions ownerOnly =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

} // namespace

SettingsStore::SettingsStore() : SettingsStore(userFilePath(), machineFilePath())
{
    m_ownerOnly = true;
}

SettingsStore::SettingsStore(const QString& iniPath, const QString& fallbackIniPath)
    : m_path(iniPath), m_fallbackPath(fallbackIniPath)
{
}

SettingsStore::~SettingsStore()
{
    if (isOpen()) {
        m_openCount = 1;
        close();
    }
}

QString SettingsStore::userFilePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, organisationName, applicationName)
        .fileName();
}

QString SettingsStore::machineFilePath()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, organisationName,
                     applicationName)
        .fileName();
}

void SettingsStore::open()
{
    if (m_openCount++ > 0)
        return;
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    if (!m_fallbackPath.isEmpty())
        m_fallback = std::make_unique<QSettings>(m_fallbackPath, QSettings::IniFormat);
    // QSettings parses INI sections lazily and then misses a value in "[Install]" written as
    // "SV\Name" when a later section "[Install\ASV]" exists; listing every key parses all.
    m_settings->allKeys();
    if (m_fallback)
        m_fallback->allKeys();
}

void SettingsStore::close()
{
    if (m_openCount == 0)
        throw std::logic_error("settings store closed while not open");
    if (--m_openCount > 0)
        return;
    // A write that fails for lack of rights is not reported: readers fall back on defaults.
    m_settings->sync();
    if (m_fallback)
        m_fallback->sync();
    // The user's own file holds the last sign-in: no other local user may read it.
    QFile file(m_path);
    if (m_ownerOnly && file.exists() && file.permissions() != ownerOnly)
        file.setPermissions(ownerOnly);
    m_settings.reset();
    m_fallback.reset();
}

void SettingsStore::requireOpen() const
{
    if (!isOpen())
        throw std::logic_error("settings store used while not open");
}

QString SettingsStore::storedText(const QString& section, const QString& name) const
{
    requireOpen();
    const QString key = valueKey(section, name);
    for (QSettings* settings : {m_settings.get(), m_fallback.get()}) {
        if (settings && settings->contains(key)) {
            const QString text = textOf(settings->value(key));
            return text.isNull() ? QString(QLatin1String("")) : text;
        }
    }
    return QString();
}

QString SettingsStore::readString(const QString& section, const QString& name,
                                  const QString& defaultValue) const
{
    const QString text = storedText(section, name);
    return text.isNull() ? defaultValue : text;
}

void SettingsStore::writeString(const QString& section, const QString& name, const QString& value)
{
    requireOpen();
    m_settings->setValue(valueKey(section, name),
                         value.isNull() ? QString(QLatin1String("")) : value);
}

int SettingsStore::readInteger(const QString& section, const QString& name, int defaultValue) const
{
    const QString text = storedText(section, name);
    if (text.isNull())
        return defaultValue;
    return parseDecimalInteger(text).value_or(defaultValue);
}

void SettingsStore::writeInteger(const QString& section, const QString& name, int value)
{
    // Kept as text, never as a typed value, so that every value in the store is a string.
    writeString(section, name, QString::number(value));
}

bool SettingsStore::readFlag(const QString& section, const QString& name, bool defaultValue) const
{
    return readInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void SettingsStore::writeFlag(const QString& section, const QString& name, bool value)
{
    writeInteger(section, name, value ? 1 : 0);
}

void SettingsStore::eraseSection(const QString& section)
{
    requireOpen();
    const QString group = groupPath(section);
    m_settings->remove(group);
    // Announcements left in the machine-wide file go too, where this user may write it.
    if (m_fallback && m_fallback->isWritable() && holdsGroup(*m_fallback, group))
        m_fallback->remove(group);
}

bool SettingsStore::canEraseSection(const QString& section) const
{
    requireOpen();
    return !m_fallback || m_fallback->isWritable() || !holdsGroup(*m_fallback, groupPath(section));
}

QStringList SettingsStore::sectionNames(const QString& parent) const
{
    requireOpen();
    const QString group = groupPath(parent);
    QStringList names;
    for (QSettings* settings : {m_settings.get(), m_fallback.get()}) {
        if (!settings)
            continue;
        settings->beginGroup(group);
        names += settings->childGroups();
        settings->endGroup();
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

QString SettingsStore::read(const StringSetting& setting, const QString& defaultValue) const
{
    return readString(QLatin1String(setting.section), QLatin1String(setting.name), defaultValue);
}

void SettingsStore::write(const StringSetting& setting, const QString& value)
{
    writeString(QLatin1String(setting.section), QLatin1String(setting.name), value);
}

int SettingsStore::read(const IntegerSetting& setting) const
{
    return readInteger(QLatin1String(setting.section), QLatin1String(setting.name),
                       setting.defaultValue);
}

void SettingsStore::write(const IntegerSetting& setting, int value)
{
    writeInteger(QLatin1String(setting.section), QLatin1String(setting.name), value);
}

bool SettingsStore::read(const FlagSetting& setting) const
{
    return readFlag(QLatin1String(setting.section), QLatin1String(setting.name),
                    setting.defaultValue);
}

void SettingsStore::write(const FlagSetting& setting, bool value)
{
    writeFlag(QLatin1String(setting.section), QLatin1String(setting.name), value);
}

} // namespace config
