// Fuzzes the settings values. The input is a settings file, then a NUL byte, then a value:
// every setting the program reads is read from the file (integers, flags, the scrambled
// user ID, the protected password, the workbook announcements), and the value is decoded as
// a scrambled and as a protected string, then stored and read back through each form.

#include "ProtectorFuzzing.h"
#include "config/Scramble.h"
#include "config/SettingsStore.h"

#include <cstddef>
#include <cstdint>

using namespace config;
using fuzzsupport::protector;
using fuzzsupport::require;

namespace {

void readEverySetting(const QString& iniPath)
{
    SettingsStore store(iniPath);
    SettingsStore::Session session(store);
    for (const IntegerSetting& setting :
         {settings::networkProtocol, settings::lessonWidth, settings::begDateWidth,
          settings::endDateWidth, settings::scoreWidth})
        store.read(setting);
    store.read(settings::playAudio);
    store.read(settings::autoSignIn);
    store.read(settings::audioPath, QString());
    store.read(settings::serverName, QString());
    decodeScrambled(store.read(settings::signInUser, QString()));
    protector().unprotect(store.read(settings::signInPassword, QString()));
    const QString parent = QLatin1String(settings::installSectionParent);
    for (const QString& prefix : store.sectionNames(parent)) {
        const QString section = settings::installSection(prefix);
        for (const char* name : {settings::installName, settings::installAuthor,
                                 settings::installCopyright, settings::installPrintWorkbook})
            store.readString(section, QLatin1String(name), QString());
        store.readInteger(section, QLatin1String(settings::installSortOrder),
                          settings::installSortOrderDefault);
    }
}

// The value stored in each form must read back as it was.
void storeAndReadBack(const QString& iniPath, const QString& value)
{
    const int number = int(qHash(value));
    {
        SettingsStore store(iniPath);
        SettingsStore::Session session(store);
        store.write(settings::serverName, value);
        store.write(settings::signInUser, encodeScrambled(value));
        store.write(settings::signInPassword, protector().protect(value));
        store.write(settings::lessonWidth, number);
    }
    SettingsStore store(iniPath);
    SettingsStore::Session session(store);
    require(store.read(settings::serverName, QString()) == value, "a string reads back");
    require(decodeScrambled(store.read(settings::signInUser, QString())) == value,
            "a scrambled string reads back");
    require(protector().unprotect(store.read(settings::signInPassword, QString())) == value,
            "a protected string reads back");
    require(store.read(settings::lessonWidth) == number, "an integer reads back");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startCoreApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray file = split < 0 ? input : input.left(split);
    const QString value = split < 0 ? QString() : QString::fromUtf8(input.mid(split + 1));

    const QString iniPath =
        fuzzsupport::writeScratch(QStringLiteral("VI2003.ini"), file.constData(), file.size());
    readEverySetting(iniPath);

    decodeScrambled(value);
    protector().unprotect(value);
    QFile::remove(iniPath);
    storeAndReadBack(iniPath, value);
    return 0;
}
