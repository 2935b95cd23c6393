// Setting this computer up alone from an installed program's shared files, through the real
// installation tool: what a finished set-up leaves, and that a failed one leaves no data
// folder and says why.

#include "app/ComputerSetUp.h"
#include "db/DataModule.h"
#include "db/ProgramLocations.h"
#include "tools/WorkbookFixture.h"

#include <QSettings>
#include <QtTest>

// Each data row builds a fresh tree of shared files, runs the real installation tool on it, and
// then checks one of two outcomes: the settings a finished set-up wrote, or that a failed one left
// no data folder and gave a reason.
class TestComputerSetUp : public QObject
{
    Q_OBJECT

    std::unique_ptr<toolstest::WorkbookFixture> m_files;

    // The settings file is looked for under the config folder that init points XDG_CONFIG_HOME at,
    // so the assertions read only what the tool wrote during this row.
    QString settingsFile() const
    {
        return m_files->path(QStringLiteral("config/Orvendel/VI2003.ini"));
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture for every row, so one row's workbooks and settings never reach the next.
        m_files = std::make_unique<toolstest::WorkbookFixture>();
        QVERIFY(m_files->isValid());
        // The tool writes the user's settings: into the test's folder, never real ones.
        qputenv("XDG_CONFIG_HOME", m_files->path(QStringLiteral("config")).toUtf8());
        // The machine-wide settings folders are redirected as well, so settings are looked up only
        // inside the test's own folder.
        qputenv("XDG_CONFIG_DIRS", m_files->path(QStringLiteral("machine")).toUtf8());
    }

    void setUp_data()
    {
        QTest::addColumn<QStringList>("workbooks"); // prefixes; "broken" is a broken source
        QTest::addColumn<bool>("narration");
        QTest::addColumn<QString>("tool");    // beside the test unless named
        QTest::addColumn<QString>("problem"); // the start of what is said; none on success
        // Failing rows compare only the start of the message, so the tool's own reason may follow
        // this fixed opening and blank line.
        const QString failed = QStringLiteral("This computer could not be set up.\n\n");
        QTest::newRow("two workbooks and the narration")
            << QStringList{"SV", "ASV"} << true << QString() << QString();
        QTest::newRow("no narration folder")
            << QStringList{"SV"} << false << QString() << QString();
        QTest::newRow("a broken workbook")
            << QStringList{"SV", "broken"} << true << QString() << failed;
        QTest::newRow("no workbooks")
            << QStringList{} << true << QString() << "No demo workbooks were found in ";
        // A tool path that does not exist: the message must name that path after the fixed
        // opening.
        QTest::newRow("no installation tool") << QStringList{"SV"} << true << "/nowhere/tool"
                                              << failed + "/nowhere/tool could not be started";
    }
    void setUp()
    {
        QFETCH(QStringList, workbooks);
        QFETCH(bool, narration);
        QFETCH(QString, tool);
        QFETCH(QString, problem);
        const QString shared = m_files->path(QStringLiteral("usr/share/syntavo"));
        for (const QString& prefix : workbooks) {
            const QString folder = QStringLiteral("usr/share/syntavo/content/%1/").arg(prefix);
            const QVariantMap files = toolstest::cleanWorkbookFiles();
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                m_files->write(folder + it.key(), it.value().toByteArray());
            // Each workbook's YAML is named after its prefix and written beside the clean support
            // files written just above it.
            m_files->write(folder + prefix + ".yaml", prefix == "broken"
                                                          ? toolstest::withTasks({"      - id: x"})
                                                          : toolstest::cleanWorkbook(prefix));
        }
        // The content folder is made even when no workbook was written, so the "no workbooks" row
        // finds an empty folder rather than a missing one.
        QDir().mkpath(shared + "/content");
        if (narration)
            QDir().mkpath(shared + "/audio");
        // The shared folder is passed twice, with the test's home/syntavo folder between; the data
        // folder checks below use where.standaloneFolder.
        const db::ProgramLocations where{shared, m_files->path(QStringLiteral("home/syntavo")),
                                         shared};
        if (tool.isEmpty())
            tool = QCoreApplication::applicationDirPath() + QStringLiteral("/syntavo-install");

        const QString said = setUpThisComputer(tool, where);

        const QString data = where.standaloneFolder + QStringLiteral("/data");
        if (!problem.isEmpty()) {
            QVERIFY2(said.startsWith(problem), qPrintable(said));
            // Longer than the expected start means the message carries a reason beyond the fixed
            // opening.
            QVERIFY2(said.size() > problem.size(), "the message says what went wrong");
            QVERIFY(!QFileInfo::exists(data));
            return;
        }
        QCOMPARE(said, QString());
        // A finished set-up is recognised by the data module finding a standalone database in the
        // standalone folder.
        QVERIFY(TfDM(shared, where.standaloneFolder).isStandalone());
        QSettings settings(settingsFile(), QSettings::IniFormat);
        // Every prefix's Install/<prefix>/Name entry holds the same name, because every clean
        // workbook is built by the same helper.
        for (const QString& prefix : workbooks)
            QCOMPARE(settings.value(QStringLiteral("Install/%1/Name").arg(prefix)).toString(),
                     QStringLiteral("Sentence Basics"));
        // With the narration folder present the audio path is that folder with a trailing slash;
        // without it the entry is empty.
        QCOMPARE(settings.value(QStringLiteral("Audio Path")).toString(),
                 narration ? shared + QStringLiteral("/audio/") : QString());
    }
};

QTEST_GUILESS_MAIN(TestComputerSetUp)
#include "test_computer_set_up.moc"
