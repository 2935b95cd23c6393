// What the checker reads from the disk: the workbook source and the review pages and
// question files it names. Only regular files of a bounded size are read, a named file
// only inside the workbook's folder, and a source's aliases are expanded only so far.

#include "CheckWorkbook.h"
#include "WorkbookChecker.h"
#include "WorkbookFixture.h"
#include "WorkbookReader.h"
#include "YamlShape.h"

#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace install;
using toolstest::yamlLines;

namespace {

// A workbook whose one task, at line 7, is a review of the page named at line 10.
QString reviewing(const QString& file)
{
    return yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: L1",
                      "    tasks:", "      - id: 1", "        action: REVIEW",
                      "        review:", "          file: \"" + file + "\""});
}

// Sets up the folder as a step says: "write NAME TEXT", "nul NAME" (a page with a NUL in
// it), "link NAME TARGET", "fifo NAME", "folder NAME" or "sized NAME BYTES" (a file of that
// many zero bytes, without using the disk for them).
bool prepare(const toolstest::WorkbookFixture& fixture, const QString& step)
{
    // Steps are split on single spaces, so names cannot hold a space; "write" rejoins the words
    // after the name, so its text may hold spaces.
    const QStringList words = step.split(QLatin1Char(' '));
    // A step with no name gives an empty name here, because QStringList::value returns an empty
    // string past the end.
    const QString path = fixture.path(words.value(1));
    // Creates the parent folder first, so that a link or file such as "review/page.rtf" has a
    // folder to go in.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString& kind = words.first();
    if (kind == QLatin1String("write"))
        return !fixture.write(words.value(1), words.mid(2).join(QLatin1Char(' ')).toUtf8())
                    .isEmpty();
    if (kind == QLatin1String("nul"))
        return !fixture.write(words.value(1), QByteArray("{\\rtf1 a\0b}", 11)).isEmpty();
    if (kind == QLatin1String("link"))
        return QFile::link(words.value(2), path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("sized")) {
        QFile file(path);
        // Resizing an empty file fills it with zero bytes, so a size of 4194305 gives a file one
        // byte over the read limit.
        return file.open(QIODevice::WriteOnly) && file.resize(words.value(2).toLongLong());
    }
    // An unknown step kind fails, so a misspelt step fails the test instead of being skipped
    // silently.
    return false;
}

QStringList check(const QString& path)
{
    // Returns the checker's diagnostics in order; an empty list means the workbook passed.
    return toolstest::checkWorkbookFile(path);
}

} // namespace

// Each slot pairs with its _data slot, which supplies one row per case; a fresh fixture folder is
// made for every row.
class TestWorkbookFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namedFiles_data();
    void namedFiles();
    void sourceThatIsNoFile_data();
    void sourceThatIsNoFile();
    void aliasesAndDocuments_data();
    void aliasesAndDocuments();
};

// Each row gives a workbook source, the steps that set up its folder, and the exact diagnostics
// expected.
void TestWorkbookFiles::namedFiles_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    const QString outside = QStringLiteral("wb.yaml:10: error: review file \"%1\" is outside the "
                                           "workbook's folder");
    const QString passwd = QStringLiteral("/etc/passwd");
    QTest::newRow("absolute path")
        << reviewing(passwd) << QStringList() << QStringList{outside.arg(passwd)};
    QTest::newRow("the importer's environment") << reviewing("/proc/self/environ") << QStringList()
                                                << QStringList{outside.arg("/proc/self/environ")};
    const QString climb = QStringLiteral("../../../../../../../../../../etc/passwd");
    QTest::newRow("climbing out with ..")
        << reviewing(climb) << QStringList() << QStringList{outside.arg(climb)};
    // The name is relative and plain, but the link leads outside, so the check must go by where
    // the file resolves.
    QTest::newRow("link to a file outside")
        << reviewing("review/page.rtf") << QStringList{"link review/page.rtf /etc/passwd"}
        << QStringList{outside.arg("review/page.rtf")};
    QTest::newRow("file in a linked folder outside")
        << reviewing("review/passwd") << QStringList{"link review /etc"}
        << QStringList{outside.arg("review/passwd")};
    // A link whose target stays inside the folder is accepted. Being a link is therefore not the
    // fault; only leaving the folder is.
    QTest::newRow("link to a file inside")
        << reviewing("review/page.rtf")
        << QStringList{"write pages/one.rtf {\\rtf1 x}", "link review/page.rtf ../pages/one.rtf"}
        << QStringList();
    QTest::newRow("question file linked outside")
        << yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: L1",
                      "    tasks:", "      - id: 1", "        action: QA",
                      "        questions:", "          - id: 1", "            question_file: q.rtf",
                      "            answers: [\"a|1\"]"})
        << QStringList{"link q.rtf /etc/hostname"}
        << QStringList{"wb.yaml:11: error: question file \"q.rtf\" is outside the workbook's "
                       "folder"};
    // Opening a FIFO would wait for a writer forever.
    QTest::newRow("FIFO") << reviewing("page.rtf") << QStringList{"fifo page.rtf"}
                          << QStringList{"wb.yaml:10: error: review file \"page.rtf\" is not a "
                                         "regular file"};
    QTest::newRow("folder") << reviewing("page.rtf") << QStringList{"folder page.rtf"}
                            << QStringList{"wb.yaml:10: error: review file \"page.rtf\" is not a "
                                           "regular file"};
    // 4194305 is 4 × 1024 × 1024 + 1, one byte past the limit the message names.
    QTest::newRow("larger than the tool reads")
        << reviewing("page.rtf") << QStringList{"sized page.rtf 4194305"}
        << QStringList{"wb.yaml:10: error: review file \"page.rtf\" is 4194305 bytes long; the "
                       "tool reads files of at most 4194304 bytes (4 MiB)"};
    // No database column can hold a NUL.
    QTest::newRow("NUL in the page")
        << reviewing("page.rtf") << QStringList{"nul page.rtf"}
        << QStringList{"wb.yaml:10: error: review file \"page.rtf\" holds a NUL character"};
    // 1048577 is 1 MiB + 1. Each 'a' is one UTF-8 byte, so this is far under the 4 MiB read limit,
    // and it yields only a warning.
    QTest::newRow("larger than the program shows")
        << reviewing("page.rtf") << QStringList{"write page.rtf " + QString(1048577, 'a')}
        << QStringList{"wb.yaml:10: warning: review file \"page.rtf\" is 1048577 characters "
                       "long; the program shows no page over 1048576 characters and says it is "
                       "too large"};
    // Exactly 1048576 characters is the boundary and draws nothing.
    QTest::newRow("as large as the program shows")
        << reviewing("page.rtf") << QStringList{"write page.rtf " + QString(1048576, 'a')}
        << QStringList();
}

void TestWorkbookFiles::namedFiles()
{
    QFETCH(QString, source);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    toolstest::WorkbookFixture fixture;
    // Without a usable temporary folder, no step or check result would mean anything.
    QVERIFY(fixture.isValid());
    for (const QString& step : steps)
        QVERIFY2(prepare(fixture, step), qPrintable(step));
    // The workbook is written last, after the steps, and the path that write returns is what gets
    // checked.
    QCOMPARE(check(fixture.write(QStringLiteral("wb.yaml"), source)), expected);
}

void TestWorkbookFiles::sourceThatIsNoFile_data()
{
    QTest::addColumn<QString>("path"); // below the fixture, or absolute
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");

    // Reading /dev/zero would never reach an end, so it must be refused before it is read.
    QTest::newRow("endless device")
        << "/dev/zero" << QStringList() << "wb.yaml: error: the file is not a regular file";
    QTest::newRow("FIFO") << "wb.yaml" << QStringList{"fifo wb.yaml"}
                          << "wb.yaml: error: the file is not a regular file";
    QTest::newRow("folder") << "wb.yaml" << QStringList{"folder wb.yaml"}
                            << "wb.yaml: error: the file is not a regular file";
    QTest::newRow("missing") << "wb.yaml" << QStringList()
                             << "wb.yaml: error: the file is not found";
    QTest::newRow("larger than the tool reads")
        << "wb.yaml" << QStringList{"sized wb.yaml 4194305"}
        << "wb.yaml: error: the file is 4194305 bytes long; the tool reads files of at most "
           "4194304 bytes (4 MiB)";
}

void TestWorkbookFiles::sourceThatIsNoFile()
{
    QFETCH(QString, path);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    toolstest::WorkbookFixture fixture;
    for (const QString& step : steps)
        QVERIFY2(prepare(fixture, step), qPrintable(step));
    // Absolute paths such as /dev/zero are used as they stand; others are placed under the
    // fixture.
    const QString full = path.startsWith(QLatin1Char('/')) ? path : fixture.path(path);
    // Each of these cases must yield exactly one diagnostic.
    QCOMPARE(check(full), QStringList{expected});
}

void TestWorkbookFiles::aliasesAndDocuments_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");

    // Twenty lessons of twenty tasks of twenty sentences of twenty phrase lines: 160,000
    // lines from a file of 2 KB, each read and checked unless the aliases are refused.
    const auto twenty = [](const QString& item) {
        // For example, twenty("x") gives "x, x, …, x" with twenty items, which is placed inside a
        // flow sequence's brackets below.
        return QStringList(20, item).join(QStringLiteral(", "));
    };
    // Each level multiplies by twenty: 20 × 20 × 20 × 20 = 160,000. The limit's value comes from
    // maxAliasValues, so the message stays right if that changes.
    QTest::newRow("aliases that multiply a phrase into 160,000 lines")
        << yamlLines({"prefix: SV", "name: Book", "p: &p [" + twenty("w|PS_NOUN") + "]",
                      "s: &s [" + twenty("{id: 1, phrase: *p}") + "]",
                      "t: &t [" + twenty("{id: 1, action: DIAGRAM, sentences: *s}") + "]",
                      "lessons: [" + twenty("{id: 1, name: L, tasks: *t}") + "]"})
        << QStringList{QStringLiteral("wb.yaml:6: error: aliases expand the workbook by more "
                                      "than %1 values; write the content out instead")
                           .arg(maxAliasValues)};
    // A single alias reused once is accepted; the refusal is about how far aliases expand, not
    // about using them at all.
    QTest::newRow("one task list given to two lessons")
        << yamlLines({"prefix: SV", "name: Book", "lessons:", "  - id: 1", "    name: A",
                      "    tasks: &tasks", "      - id: 1", "        action: PREP1", "  - id: 2",
                      "    name: B", "    tasks: *tasks"})
        << QStringList();
    // Content after "---" is a second document; the checker warns at its marker line and judges
    // only the first.
    QTest::newRow("a second document")
        << yamlLines({"prefix: SV", "name: Book",
                      "lessons: [{id: 1, name: A, tasks: "
                      "[{id: 1, action: PREP1}]}]",
                      "---", "prefix: ASV"})
        << QStringList{"wb.yaml:4: warning: the file holds a second YAML document, which the "
                       "tool ignores"};
    // The second document is not parsed for errors: its unclosed bracket draws the same warning
    // and nothing more.
    QTest::newRow("a second document that does not parse")
        << yamlLines({"prefix: SV", "name: Book",
                      "lessons: [{id: 1, name: A, tasks: "
                      "[{id: 1, action: PREP1}]}]",
                      "---", "prefix: [ASV"})
        << QStringList{"wb.yaml:4: warning: the file holds a second YAML document, which the "
                       "tool ignores"};
    // An end marker with nothing following it does not count as a second document.
    QTest::newRow("an end marker and nothing after it")
        << yamlLines({"prefix: SV", "name: Book",
                      "lessons: [{id: 1, name: A, tasks: "
                      "[{id: 1, action: PREP1}]}]",
                      "..."})
        << QStringList();
}

void TestWorkbookFiles::aliasesAndDocuments()
{
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    toolstest::WorkbookFixture fixture;
    // These cases need no setup steps, only the written source.
    QCOMPARE(check(fixture.write(QStringLiteral("wb.yaml"), source)), expected);
}

// Runs every private slot as a test without creating a GUI application.
QTEST_GUILESS_MAIN(TestWorkbookFiles)
#include "test_workbook_files.moc"
