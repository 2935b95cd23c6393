// The settings store's values: defaults, integers, flags and strings kept as text, and the
// open/close bracket around every use.

#include "ConfigTestFiles.h"
#include "IsolatedConfig.h"
#include "config/SettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <functional>
#include <map>
#include <memory>

using config::SettingsStore;
namespace settings = config::settings;

// Each test builds a SettingsStore on a user file in a fresh temporary folder and brackets its use
// with open and close, directly or through a Session.
class TestSettingsValues : public QObject
{
    Q_OBJECT

private:
    // A new temporary folder is made before each test, so each test starts with no settings file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString userPath() const { return m_dir->filePath(QStringLiteral("user/VI2003.ini")); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // With no file on disk, every read returns the default of its setting.
    void emptyStoreGivesDefaults()
    {
        SettingsStore store(userPath());
        SettingsStore::Session session(store);
        QCOMPARE(store.read(settings::playAudio), true);
        QCOMPARE(store.read(settings::autoSignIn), false);
        QCOMPARE(store.read(settings::networkProtocol), -1);
        QCOMPARE(store.read(settings::lessonWidth), 310);
        QCOMPARE(store.read(settings::begDateWidth), 125);
        QCOMPARE(store.read(settings::endDateWidth), 125);
        QCOMPARE(store.read(settings::scoreWidth), 110);
        // String settings take their default from the caller.
        QCOMPARE(store.read(settings::serverName, QString()), QString());
        QCOMPARE(store.read(settings::audioPath, QStringLiteral("/opt/syntavo")),
                 QStringLiteral("/opt/syntavo"));
        // An empty store has no top-level sections.
        QCOMPARE(store.sectionNames(QString()), QStringList());
    }

    // Other programs and older installations read these exact names.
    void settingsUseTheirExactNames()
    {
        {
            // The braces close the store before QSettings reads the file below.
            SettingsStore store(userPath());
            SettingsStore::Session session(store);
            store.write(settings::playAudio, false);
            store.write(settings::audioPath, QStringLiteral("/a"));
            store.write(settings::signInUser, QStringLiteral("u"));
            store.write(settings::signInPassword, QStringLiteral("p"));
            store.write(settings::autoSignIn, true);
            // protocolTcpIp is stored as the text "1", as the raw read further down checks.
            store.write(settings::networkProtocol, settings::protocolTcpIp);
            store.write(settings::serverName, QStringLiteral("db@host"));
            store.write(settings::lessonWidth, 1);
            store.write(settings::begDateWidth, 2);
            store.write(settings::endDateWidth, 3);
            store.write(settings::scoreWidth, 4);
            store.writeString(settings::installSection(QStringLiteral("SV")),
                              QLatin1String(settings::installName), QStringLiteral("n"));
        }
        // The file is read through plain QSettings, the way another program would read it. That
        // class shows section levels joined with '/' where the store uses '\', and shows top-level
        // keys with no group.
        QSettings raw(userPath(), QSettings::IniFormat);
        QStringList keys = raw.allKeys();
        // Sorting both lists makes the comparison independent of the order keys come back in.
        keys.sort();
        const QStringList expected{"Audio Path",
                                   "Install/SV/Name",
                                   "LessonWindow/BegDateWidth",
                                   "LessonWindow/EndDateWidth",
                                   "LessonWindow/LessonWidth",
                                   "LessonWindow/ScoreWidth",
                                   "Network/Protocol",
                                   "Network/Server Name",
                                   "Play Audio",
                                   "Sign In/Auto Sign In",
                                   "Sign In/Password",
                                   "Sign In/User"};
        QCOMPARE(keys, expected);
        QCOMPARE(raw.value("Network/Protocol").toString(), QStringLiteral("1"));
        // A flag that is false is stored as "0", not as "false".
        QCOMPARE(raw.value("Play Audio").toString(), QStringLiteral("0"));
    }

    void integersRoundTrip_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("minus one") << -1;
        QTest::newRow("width") << 310;
        // The extreme values must round-trip without overflowing or being cut off.
        QTest::newRow("largest") << INT_MAX;
        QTest::newRow("smallest") << INT_MIN;
    }

    void integersRoundTrip()
    {
        QFETCH(int, value);
        {
            SettingsStore store(userPath());
            SettingsStore::Session session(store);
            store.writeInteger(QStringLiteral("Network"), QStringLiteral("Protocol"), value);
        }
        SettingsStore store(userPath());
        SettingsStore::Session session(store);
        // The fallback 12345 is not among the tested values, so a value that went missing would
        // show up as a failure.
        QCOMPARE(store.readInteger(QStringLiteral("Network"), QStringLiteral("Protocol"), 12345),
                 value);
    }

    void integersReadFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // This must equal the default passed to readInteger in integersReadFromText, which is 77.
        const int fallback = 77;
        QTest::newRow("plain") << "12" << 12;
        // Blanks before and after the number are allowed, but blanks inside it are not, as the
        // "blank inside" row shows.
        QTest::newRow("blanks around") << " 12 " << 12;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("negative") << "-40" << -40;
        // Leading zeros are read as decimal, not octal, so "007" gives 7.
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("largest") << "2147483647" << INT_MAX;
        QTest::newRow("smallest") << "-2147483648" << INT_MIN;
        QTest::newRow("letters") << "abc" << fallback;
        QTest::newRow("empty") << "" << fallback;
        QTest::newRow("blank") << " " << fallback;
        QTest::newRow("trailing letters") << "12abc" << fallback;
        QTest::newRow("blank inside") << "1 2" << fallback;
        QTest::newRow("fraction") << "1.5" << fallback;
        // Hex, fractions and exponents are all rejected, so only plain decimal integers are
        // accepted.
        QTest::newRow("hex") << "0x10" << fallback;
        QTest::newRow("exponent") << "1e3" << fallback;
        QTest::newRow("double sign") << "--1" << fallback;
        QTest::newRow("sign alone") << "-" << fallback;
        // One more than INT_MAX falls back to the default instead of wrapping around to a negative
        // number.
        QTest::newRow("above int") << "2147483648" << fallback;
        QTest::newRow("below int") << "-2147483649" << fallback;
        QTest::newRow("huge") << "99999999999999999999" << fallback;
        // Digits from other scripts are rejected; only ASCII 0 to 9 count.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << fallback;
    }

    void integersReadFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        SettingsStore store(userPath());
        SettingsStore::Session session(store);
        // The text is written as a string and read back as an integer within the same session, so
        // the file on disk is never involved.
        store.writeString(QStringLiteral("Network"), QStringLiteral("Protocol"), text);
        QCOMPARE(store.readInteger(QStringLiteral("Network"), QStringLiteral("Protocol"), 77),
                 expected);
    }

    void flagsReadFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        // A null QString marks a row where nothing is written; "" is a different case, an empty
        // value.
        QTest::newRow("missing, default on") << QString() << true << true;
        QTest::newRow("missing, default off") << QString() << false << false;
        QTest::newRow("0 over default on") << "0" << true << false;
        QTest::newRow("1 over default off") << "1" << false << true;
        // Any non-zero integer counts as on.
        QTest::newRow("2 is on") << "2" << false << true;
        QTest::newRow("-1 is on") << "-1" << false << true;
        // Text that is not a number does not override the default in either direction.
        QTest::newRow("text keeps default on") << "abc" << true << true;
        QTest::newRow("text keeps default off") << "abc" << false << false;
    }

    void flagsReadFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        SettingsStore store(userPath());
        SettingsStore::Session session(store);
        // isNull separates the missing rows, built from QString(), from rows with a value to
        // write.
        if (!text.isNull())
            store.writeString(QStringLiteral("Sign In"), QStringLiteral("Auto Sign In"), text);
        QCOMPARE(
            store.readFlag(QStringLiteral("Sign In"), QStringLiteral("Auto Sign In"), defaultValue),
            expected);
    }

    void stringsRoundTrip_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // An empty section name puts the value at the top level of the file, outside any section.
        QTest::newRow("top, blank in name") << ""
                                            << "Audio Path"
                                            << "/srv/audio files/";
        QTest::newRow("server") << "Network"
                                << "Server Name"
                                << "syntavo@db.example:5432";
        // This row and the ones below store text that the INI format gives special meaning to,
        // such as commas, semicolons, a leading @, quotes, backslashes and line breaks; each value
        // must still come back exactly as written.
        QTest::newRow("subsection, comma") << "Install\\SV"
                                           << "Name"
                                           << "Sentence, Visualized";
        QTest::newRow("semicolon") << "Install\\SV"
                                   << "Copyright"
                                   << "(c) 2003; Orvendel";
        QTest::newRow("blanks kept") << "Install\\ASV"
                                     << "Author"
                                     << "  two blanks  ";
        QTest::newRow("at sign first") << "Sign In"
                                       << "User"
                                       << "@variant";
        QTest::newRow("equals, quotes") << "Sign In"
                                        << "User"
                                        << "a=b \"c\"";
        QTest::newRow("backslash") << ""
                                   << "Audio Path"
                                   << "C:\\Audio\\";
        QTest::newRow("line break") << ""
                                    << "Audio Path"
                                    << "one\ntwo";
        QTest::newRow("non-ascii") << ""
                                   << "Audio Path" << QString::fromUtf8("Zo\u00eb \u2713");
        // QSettings writes top-level keys under [General], so a real section named General must
        // not be merged with the top level.
        QTest::newRow("section named General") << "General"
                                               << "Name"
                                               << "g";
        // A stored empty string reads back as empty, not as the default "<default>".
        QTest::newRow("empty is not missing") << "Network"
                                              << "Server Name"
                                              << "";
    }

    void stringsRoundTrip()
    {
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, value);
        {
            SettingsStore store(userPath());
            SettingsStore::Session session(store);
            store.writeString(section, name, value);
        }
        SettingsStore store(userPath());
        SettingsStore::Session session(store);
        QCOMPARE(store.readString(section, name, QStringLiteral("<default>")), value);
        // The same name under another section gives the default, so a value belongs only to the
        // section it was written in.
        QCOMPARE(store.readString(QStringLiteral("Other"), name, QStringLiteral("<default>")),
                 QStringLiteral("<default>"));
    }

    // The file itself holds decimal text, not typed values.
    void valuesAreStoredAsText()
    {
        {
            SettingsStore store(userPath());
            SettingsStore::Session session(store);
            store.write(settings::lessonWidth, 310);
            store.write(settings::playAudio, true);
            store.write(settings::networkProtocol, -1);
        }
        const QByteArray text = fileBytes(userPath());
        // The value sits directly under its section header as decimal text.
        QVERIFY2(text.contains("[LessonWindow]\nLessonWidth=310\n"), text.constData());
        QVERIFY2(text.contains("[Network]\nProtocol=-1\n"), text.constData());
        // The blank in the key name is written as %20.
        QVERIFY2(text.contains("Play%20Audio=1\n"), text.constData());
        // No value is written in the QVariant form.
        QVERIFY(!text.contains("@Variant"));
    }

    void useWhileClosedIsRefused_data()
    {
        QTest::addColumn<QString>("operation");
        // One row for each operation that requires an open store.
        for (const char* op : {"readString", "writeString", "readInteger", "writeInteger",
                               "readFlag", "eraseSection", "sectionNames"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }

    void useWhileClosedIsRefused()
    {
        QFETCH(QString, operation);
        SettingsStore store(userPath());
        const QString s = QStringLiteral("Network");
        const QString n = QStringLiteral("Protocol");
        // Each lambda captures the store by reference, so the same call can be run before open,
        // after open and after close.
        const std::map<QString, std::function<void()>> operations{
            {"readString", [&] { store.readString(s, n, QString()); }},
            {"writeString", [&] { store.writeString(s, n, QStringLiteral("1")); }},
            {"readInteger", [&] { store.readInteger(s, n, 0); }},
            {"writeInteger", [&] { store.writeInteger(s, n, 1); }},
            {"readFlag", [&] { store.readFlag(s, n, false); }},
            {"eraseSection", [&] { store.eraseSection(s); }},
            {"sectionNames", [&] { store.sectionNames(s); }},
        };
        // at() throws std::out_of_range for a name not in the map, so a row name with a typo fails
        // the test instead of passing.
        const auto& run = operations.at(operation);
        // Using the store before open throws std::logic_error.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, run());
        store.open();
        // Once the store is open, the same call returns without throwing.
        run();
        store.close();
        // After close, the store refuses the call again.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, run());
    }

    void closeWithoutOpenIsRefused()
    {
        SettingsStore store(userPath());
        // A close without a matching open is refused, and so is a second close after the only
        // open.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, store.close());
        store.open();
        store.close();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, store.close());
    }

    // A group of accesses may call code that opens the store itself.
    void nestedOpenLastsUntilTheOuterClose()
    {
        SettingsStore store(userPath());
        // The outer open raises the open count, so when the inner Session ends it must not close
        // the store.
        store.open();
        {
            SettingsStore::Session inner(store);
            store.write(settings::scoreWidth, 99);
        }
        // The store is still open after the inner Session has ended.
        QVERIFY(store.isOpen());
        QCOMPARE(store.read(settings::scoreWidth), 99);
        store.close();
        QVERIFY(!store.isOpen());
        // Only the outer close writes the file.
        QVERIFY(fileBytes(userPath()).contains("ScoreWidth=99"));
    }

    void closeWritesToDisk()
    {
        SettingsStore store(userPath());
        store.open();
        store.writeString(QStringLiteral("Network"), QStringLiteral("Server Name"),
                          QStringLiteral("db@host"));
        store.close();
        // The blank in the key name is written as %20 in the file.
        QVERIFY(fileBytes(userPath()).contains("Server%20Name=db@host"));
    }

    void badValueNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        // An empty name and the separators '/' and '\' are all rejected as value names.
        QTest::newRow("empty") << "";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
    }

    void badValueNamesAreRefused()
    {
        QFETCH(QString, name);
        SettingsStore store(userPath());
        SettingsStore::Session session(store);
        // Writing and reading both check the name and throw std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 store.writeString(QStringLiteral("Network"), name, "x"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 store.readString(QStringLiteral("Network"), name, "x"));
    }
};

// Runs the test class through the SYNTAVO_ISOLATED_CONFIG_MAIN macro.
SYNTAVO_ISOLATED_CONFIG_MAIN(TestSettingsValues)

#include "test_settings_values.moc"
