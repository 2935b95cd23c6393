// The settings store's sections: listing and erasing them, and the machine-wide file that an
// installation leaves beneath the user's.

#include "ConfigTestFiles.h"
#include "IsolatedConfig.h"
#include "config/SettingsStore.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using config::SettingsStore;
namespace settings = config::settings;

namespace {

// What an installation leaves in the machine-wide file, written by hand as one would.
const QByteArray installationFile = "[Install]\n"
                                    "SV\\Name=Sentence, Visualized\n"
                                    "SV\\SortOrder=12\n"
                                    "[Install\\ASV]\n"
                                    "Name=Advanced Sentence\n"
                                    "[Network]\n"
                                    "Protocol=1\n";

} // namespace

// Each test builds its own SettingsStore on files in a fresh temporary folder, so no test sees
// another test's files.
class TestSettingsSections : public QObject
{
    Q_OBJECT

private:
    // A new temporary folder is made before each test, and the old one is removed when this
    // pointer is replaced or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The user file and the machine file sit in separate subfolders of the same temporary folder.
    QString userPath() const { return m_dir->filePath(QStringLiteral("user/VI2003.ini")); }
    QString machinePath() const { return m_dir->filePath(QStringLiteral("machine/VI2003.ini")); }

private Q_SLOTS:
    // QtTest calls init before every test function.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void eraseSectionRemovesOnlyThatSection()
    {
        {
            // The inner braces end both the session and the store before a second store opens the
            // same file, so the checks below read what was written to disk.
            SettingsStore store(userPath());
            SettingsStore::Session session(store);
            for (const char* prefix : {"SV", "ASV", "DORA1"}) {
                const QString section = settings::installSection(QLatin1String(prefix));
                store.writeString(section, QStringLiteral("Name"), QLatin1String(prefix));
                store.writeString(section, QStringLiteral("SortOrder"), QStringLiteral("3"));
            }
            // A section nested one level below Install\SV, used to show that erasing a section
            // also erases the sections beneath it.
            store.writeString(QStringLiteral("Install\\SV\\Extra"), QStringLiteral("Name"),
                              QStringLiteral("x"));
            store.write(settings::lessonWidth, 200);
            // Only direct children of Install are listed, in sorted order rather than the order
            // they were written; Install\SV\Extra does not appear here.
            QCOMPARE(store.sectionNames(QStringLiteral("Install")),
                     QStringList({"ASV", "DORA1", "SV"}));
            // Erasing Install\SV also removes Install\SV\Extra, as the check on Extra below shows.
            store.eraseSection(QStringLiteral("Install\\SV"));
        }
        SettingsStore store(userPath());
        SettingsStore::Session session(store);
        QCOMPARE(store.sectionNames(QStringLiteral("Install")), QStringList({"ASV", "DORA1"}));
        // Getting the default "gone" back shows the value is missing, not empty.
        QCOMPARE(store.readString(QStringLiteral("Install\\SV"), QStringLiteral("Name"), "gone"),
                 QStringLiteral("gone"));
        QCOMPARE(store.readInteger(QStringLiteral("Install\\SV"), QStringLiteral("SortOrder"), 99),
                 99);
        QCOMPARE(
            store.readString(QStringLiteral("Install\\SV\\Extra"), QStringLiteral("Name"), "gone"),
            QStringLiteral("gone"));
        // A sibling section keeps its values.
        QCOMPARE(store.readString(QStringLiteral("Install\\ASV"), QStringLiteral("Name"), "gone"),
                 QStringLiteral("ASV"));

        // Erasing the parent section removes all of its children together.
        store.eraseSection(QStringLiteral("Install"));
        QCOMPARE(store.sectionNames(QStringLiteral("Install")), QStringList());
        // An empty section name lists the top-level sections; only LessonWindow is left, and its
        // value survives.
        QCOMPARE(store.sectionNames(QString()), QStringList({"LessonWindow"}));
        QCOMPARE(store.read(settings::lessonWidth), 200);
    }

    void machineFileIsReadBeneathTheUsers()
    {
        QVERIFY(writeFileBytes(machinePath(), installationFile));
        {
            // The constructor takes the user file first and the machine file second.
            SettingsStore store(userPath(), machinePath());
            SettingsStore::Session session(store);
            // Protocol=1 comes from the machine file, because the user file is still empty.
            QCOMPARE(store.read(settings::networkProtocol), 1);
            store.write(settings::networkProtocol, 2);
            // The value written goes to the user file, and from then on it hides the machine
            // file's value.
            QCOMPARE(store.read(settings::networkProtocol), 2);
            QCOMPARE(store.readString(QStringLiteral("Install\\SV"), QStringLiteral("Name"), ""),
                     QStringLiteral("Sentence, Visualized"));
            QCOMPARE(
                store.readInteger(QStringLiteral("Install\\SV"), QStringLiteral("SortOrder"), 99),
                12);
            QCOMPARE(store.readString(QStringLiteral("Install\\ASV"), QStringLiteral("Name"), ""),
                     QStringLiteral("Advanced Sentence"));
            store.writeString(QStringLiteral("Install\\DORA1"), QStringLiteral("Name"), "Dora");
            // The section list merges both files: ASV and SV come from the machine file, DORA1
            // from the user file.
            QCOMPARE(store.sectionNames(QStringLiteral("Install")),
                     QStringList({"ASV", "DORA1", "SV"}));
        }
        // Writes land in the user's file only.
        QCOMPARE(fileBytes(machinePath()), installationFile);
        // The write to Protocol above reached the user file.
        QVERIFY(fileBytes(userPath()).contains("Protocol=2"));
    }

    // When the machine file can be written, erasing a section removes it from that file too, not
    // only from the user's view.
    void eraseSectionReachesAWritableMachineFile()
    {
        QVERIFY(writeFileBytes(machinePath(), installationFile));
        {
            SettingsStore store(userPath(), machinePath());
            SettingsStore::Session session(store);
            store.eraseSection(QStringLiteral("Install\\SV"));
            QCOMPARE(store.sectionNames(QStringLiteral("Install")), QStringList({"ASV"}));
        }
        SettingsStore store(userPath(), machinePath());
        SettingsStore::Session session(store);
        QCOMPARE(store.sectionNames(QStringLiteral("Install")), QStringList({"ASV"}));
        QCOMPARE(store.readString(QStringLiteral("Install\\SV"), QStringLiteral("Name"), "gone"),
                 QStringLiteral("gone"));
        // Sections that were not erased stay in the machine file.
        QCOMPARE(store.read(settings::networkProtocol), 1);
        QVERIFY(!fileBytes(machinePath()).contains("Sentence, Visualized"));
    }

    void readOnlyMachineFileIsLeftAlone()
    {
        // For root the read-only permission does not stop writing, so this test cannot show
        // anything and is skipped.
        if (::geteuid() == 0)
            QSKIP("root may write any file");
        QVERIFY(writeFileBytes(machinePath(), installationFile));
        // Only the owner may read the file, and no one may write it.
        QVERIFY(QFile::setPermissions(machinePath(), QFile::ReadOwner));
        {
            SettingsStore store(userPath(), machinePath());
            SettingsStore::Session session(store);
            store.eraseSection(QStringLiteral("Install\\SV"));
            // SV is still listed, because the machine copy that could not be changed still
            // provides it.
            QCOMPARE(store.sectionNames(QStringLiteral("Install")), QStringList({"ASV", "SV"}));
        }
        QCOMPARE(fileBytes(machinePath()), installationFile);
    }

    // Checks the paths built from the XDG variables of the environment the test runs in;
    // XDG_CONFIG_DIRS is joined directly onto the path, so it must hold a single folder.
    void defaultStoreUsesTheConfigurationFolders()
    {
        const QString userHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        const QString machineHome = qEnvironmentVariable("XDG_CONFIG_DIRS");
        QCOMPARE(SettingsStore::userFilePath(), userHome + "/Orvendel/VI2003.ini");
        QCOMPARE(SettingsStore::machineFilePath(), machineHome + "/Orvendel/VI2003.ini");
        QVERIFY(writeFileBytes(SettingsStore::machineFilePath(), installationFile));

        {
            // A store built without arguments uses userFilePath and machineFilePath.
            SettingsStore store;
            SettingsStore::Session session(store);
            QCOMPARE(store.readString(QStringLiteral("Install\\ASV"), QStringLiteral("Name"), ""),
                     QStringLiteral("Advanced Sentence"));
            store.write(settings::lessonWidth, 250);
        }
        // The write went to the user file under XDG_CONFIG_HOME.
        QVERIFY(fileBytes(SettingsStore::userFilePath()).contains("LessonWidth=250"));
    }
};

SYNTAVO_ISOLATED_CONFIG_MAIN(TestSettingsSections)

#include "test_settings_sections.moc"
