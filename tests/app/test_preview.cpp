// An author's preview through the real window: it opens a workbook source's lesson and task
// on a database in memory and writes nothing outside the process, steps through the lesson's
// entries, shows a sentence's expected marks without scoring them, reads an edited source
// again in place, and refuses a source with errors before any window opens.

#include "CheckedWorkbook.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "config/SettingsStore.h"
#include "db/DataModule.h"
#include "db/Database.h"
#include "db/Query.h"
#include "diagram/DiagramPage.h"
#include "diagram/SVSentence.h"
#include "diagram/ToolPanel.h"
#include "lessons/LessonEngine.h"
#include "lessons/QuestionPage.h"
#include "lessons/ReviewPage.h"
#include "platform/MessageBox.h"
#include "platform/Pauses.h"
#include "preview/PreviewSession.h"
#include "sound/Sound.h"
#include "tools/WorkbookFixture.h"

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Folders that the test points the program's settings and the home folder at (see main()).
struct Isolation
{
    // Three folders under one temporary root; main creates only home, so the two config folders
    // exist only if something writes into them, and contentsOf treats a missing folder as empty.
    QString userConfig, machineConfig, home;
};
// Filled once in main before QTest::qExec runs any slot; the slots only read it.
Isolation isolation;

// Every file and folder below `folder`, relative to it; empty when it does not exist.
QStringList contentsOf(const QString& folder)
{
    QStringList found;
    // Hidden and system entries are included so dot files written into the home folder count too;
    // NoDotAndDotDot keeps the folder's own . and .. entries out.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    return found;
}

// Name of the workbook source inside the fixture folder; it also appears in the window title and
// in the errors the program prints.
const QString fileName = QStringLiteral("workbook.yaml");

// The fourth task of the clean workbook's first lesson, the lesson's last entry.
QString lastTask()
{
    const QString workbook = toolstest::cleanWorkbook();
    // The task is found by its exact indentation, six spaces before its id, and ends where the
    // second lesson's line, two spaces before its id, begins after it; one edit deletes that span
    // so the first lesson loses its last entry.
    const qsizetype start = workbook.indexOf("      - id: 4\n");
    return workbook.mid(start, workbook.indexOf("  - id: 2\n", start) - start);
}

} // namespace

// Each slot gets a fresh source fixture, program folder and recorders from init; the session
// exists only once open has created it, and every helper that reaches the window relies on it.
class PreviewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<toolstest::WorkbookFixture> source;
    // Passed to the session as the program's own folder; one slot checks that it is still empty
    // when the preview ends.
    std::unique_ptr<QTemporaryDir> programFolder;
    std::unique_ptr<preview::PreviewSession> session;
    std::unique_ptr<platform::MessageRecorder> messages;
    std::unique_ptr<TSoundRecorder> sounds;
    platform::ScopedPauses pauses{platform::ScopedPauses::shortest()};

    // Usable only once open has created the session; before that, session is null.
    TfMain& main() { return session->window(); }
    QString sourcePath() const { return source->path(fileName); }

    // Opens the preview of the clean workbook as the entry does; the reason when it cannot.
    QString open(int lesson, std::optional<int> task)
    {
        // The same check the program's entry runs before opening anything; when it yields no
        // workbook, its messages are returned one per line and no session is created.
        const install::CheckedWorkbook checked = install::readAndCheckWorkbook(sourcePath());
        if (!checked.workbook)
            return checked.messages.join('\n');
        session = std::make_unique<preview::PreviewSession>(sourcePath(), programFolder->path());
        return session->open(*checked.workbook, lesson, task);
    }

    QAction* action(const char* name) { return main().findChild<QAction*>(QLatin1String(name)); }
    // Text such as "Lesson 1, task 2, question 1 (entry 2 of 6)", naming where in the lesson the
    // preview stands.
    QString place() { return main().findChild<QLabel*>("lblPreviewPlace")->text(); }

    // The page shown and what it shows: the review's or question's text, the sentence's words
    // as they are painted.
    QString shown()
    {
        // Each known page maps to a prefix and its text, so one string compares both which page is
        // up and what it shows; any other page is named by its object name.
        QWidget* page = main().PageControl->currentWidget();
        if (page == main().tabReview)
            return "review: " + main().reviewPage()->svReview->toPlainText().trimmed();
        if (page == main().tabQA)
            return "question: " + main().questionPage()->svQA->toPlainText().trimmed();
        if (page == main().tabDiagram)
            return "sentence: " + words();
        if (page == main().tabLesson)
            return "lesson list";
        return page->objectName();
    }

    TDiagramPage& diagram() { return *main().diagramPage(); }
    QString words()
    {
        // Words that are only line breaks are skipped and the rest are joined by single spaces, so
        // a sentence reads as "paris france cat" however it wraps.
        TSVSentence& sentence = *diagram().diagramSentence;
        sentence.grab(); // mechanics words take their text when painted
        QStringList texts;
        for (int i = 0; i < sentence.GetWordCount(); ++i)
            if (!sentence.GetWord(i)->LineBreak())
                texts << sentence.GetWord(i)->WordText();
        return texts.join(' ');
    }

    // The preview student's score rows: task|problem|possible|running|errors.
    QStringList scores()
    {
        db::Query query(*main().dataModule().database());
        // Only the preview student's rows, in task order, so two readings compare row by row.
        query.setSql("SELECT task_id, problem_id, pts_possible, pts_running, error_count "
                     "FROM UserScores WHERE user_id = 'PREVIEW' ORDER BY task_id");
        query.open();
        QStringList rows;
        for (; !query.eof(); query.next())
            rows << QString("%1|%2|%3|%4|%5")
                        .arg(query.fieldAsInteger("task_id"))
                        .arg(query.fieldAsInteger("problem_id"))
                        .arg(query.fieldAsInteger("pts_possible"))
                        .arg(query.fieldAsInteger("pts_running"))
                        .arg(query.fieldAsInteger("error_count"));
        return rows;
    }

    bool activate()
    {
        // Key clicks go to the active window, so the slots that type keys first make the preview
        // window active; false when it does not become active within QTest's wait.
        main().activateWindow();
        return QTest::qWaitForWindowActive(&main());
    }

    // Replaces text in a file of the source as an editor saves it: in place, or by writing a
    // new file and renaming it over the old one.
    bool edit(const QString& name, const QString& from, const QString& to, bool byRename)
    {
        QFile file(source->path(name));
        // False when the file cannot be read or does not contain from, so a data row whose text no
        // longer matches fails here instead of waiting for a reload that never comes.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        if (!text.contains(from))
            return false;
        text.replace(from, to);
        if (!byRename)
            return !source->write(name, text).isEmpty();
        const QString fresh = source->write(name + ".new", text);
        // The old file is removed first because QFile::rename does not overwrite an existing file.
        return QFile::remove(source->path(name)) && QFile::rename(fresh, source->path(name));
    }

private Q_SLOTS:
    // Runs before every slot and every data row, so each starts from the clean workbook, its extra
    // files, an empty program folder and empty recorders.
    void init()
    {
        source = std::make_unique<toolstest::WorkbookFixture>();
        source->write(fileName, toolstest::cleanWorkbook());
        source->writeAll(toolstest::cleanWorkbookFiles());
        programFolder = std::make_unique<QTemporaryDir>();
        messages = std::make_unique<platform::MessageRecorder>();
        sounds = std::make_unique<TSoundRecorder>();
    }

    void cleanup()
    {
        // The session, and with it the window, goes first, while the recorders it may still report
        // to exist.
        session.reset();
        messages.reset();
        sounds.reset();
    }

    void opensTheLessonAndTaskAskedForWritingNothing_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::addColumn<int>("task"); // 0: not given
        QTest::addColumn<QString>("shownFirst");
        QTest::addColumn<QString>("placeFirst");
        QTest::newRow("the lesson's first entry") << 1 << 0 << "review: A noun names a thing."
                                                  << "Lesson 1, task 1 (entry 1 of 6)";
        QTest::newRow("a question task") << 1 << 2 << "question: Which word is a noun?"
                                         << "Lesson 1, task 2, question 1 (entry 2 of 6)";
        QTest::newRow("a mechanics task") << 1 << 4 << "sentence: paris france cat"
                                          << "Lesson 1, task 4, sentence 1 (entry 6 of 6)";
    }
    void opensTheLessonAndTaskAskedForWritingNothing()
    {
        QFETCH(int, lesson);
        QFETCH(int, task);
        QFETCH(QString, shownFirst);
        QFETCH(QString, placeFirst);
        // A task of 0 in the data means none was given, so the session opens the lesson's first
        // entry.
        QCOMPARE(open(lesson, task ? std::optional<int>(task) : std::nullopt), QString());
        QVERIFY(main().isVisible());
        QVERIFY(!main().splash());
        QCOMPARE(shown(), shownFirst);
        QCOMPARE(place(), placeFirst);
        // Work is done as the session's own preview student, whose rows scores() reads.
        QCOMPARE(main().state.userID, preview::PreviewSession::studentID);
        QCOMPARE(main().windowTitle(),
                 "The Syntavo - Preview - workbook.yaml - Sentence Basics - Nouns");
        // The database lives in memory, so working entries writes no file.
        QVERIFY(main().dataModule().database()->config().inMemory);
        QVERIFY(messages->requests().isEmpty());

        // With the Sound switch flipped and the lesson list shown and left (both of which
        // write settings), an entry worked, reloaded and closed, the preview has still written
        // nothing: no settings, nothing in the home folder, no data folder beside the program.
        main().mnuSound->trigger();
        main().showLessonPage();
        main().engine().goToEntry(5);
        // The spy exists before the reload is triggered, and its count is read without waiting: a
        // reload from the menu has emitted reloaded by the time trigger returns.
        QSignalSpy reloaded(session.get(), &preview::PreviewSession::reloaded);
        action("mnuReload")->trigger();
        QCOMPARE(reloaded.count(), 1);
        // Closing and then destroying the session lets anything written on close or on teardown
        // happen before the folders are listed.
        main().close();
        session.reset();
        QVERIFY(!QFileInfo::exists(config::SettingsStore::userFilePath()));
        QCOMPARE(contentsOf(isolation.userConfig), QStringList());
        QCOMPARE(contentsOf(isolation.machineConfig), QStringList());
        QCOMPARE(contentsOf(isolation.home), QStringList());
        QCOMPARE(contentsOf(programFolder->path()), QStringList());
    }

    // Next and Previous by their keys walk the lesson's entries one by one, and stop at either
    // end; the expected marks can be asked for on sentences only.
    void stepsThroughTheLessonsEntries()
    {
        QCOMPARE(open(1, std::nullopt), QString());
        QVERIFY(activate());
        const QList<QStringList> entries{
            {"review: A noun names a thing.", "Lesson 1, task 1 (entry 1 of 6)"},
            {"question: Which word is a noun?", "Lesson 1, task 2, question 1 (entry 2 of 6)"},
            {"question: Pick the {\\b right} one.", "Lesson 1, task 2, question 2 (entry 3 of 6)"},
            {"sentence: The dog barked.", "Lesson 1, task 3, sentence 1 (entry 4 of 6)"},
            {"sentence: paris", "Lesson 1, task 3, sentence 2 (entry 5 of 6)"},
            {"sentence: paris france cat", "Lesson 1, task 4, sentence 1 (entry 6 of 6)"},
        };
        const auto check = [&](int entry) {
            QCOMPARE(QStringList({shown(), place()}), entries[entry]);
            // Expected marks are enabled from index 3, the first sentence; Previous from index 1
            // on; Next only up to index 4, since index 5 is the last of six entries.
            QCOMPARE(action("mnuExpectedMarks")->isEnabled(), entry >= 3);
            QCOMPARE(action("mnuPreviousEntry")->isEnabled(), entry > 0);
            QCOMPARE(action("mnuNextEntry")->isEnabled(), entry < 5);
        };
        // Each key and the entry it leads to; the last of either direction stays.
        const QList<std::pair<QKeyCombination, int>> steps{
            {Qt::CTRL | Qt::Key_PageDown, 1}, {Qt::CTRL | Qt::Key_PageDown, 2},
            {Qt::ALT | Qt::Key_Right, 3},     {Qt::CTRL | Qt::Key_PageDown, 4},
            {Qt::CTRL | Qt::Key_PageDown, 5}, {Qt::CTRL | Qt::Key_PageDown, 5},
            {Qt::ALT | Qt::Key_Left, 4},      {Qt::CTRL | Qt::Key_PageUp, 3},
            {Qt::ALT | Qt::Key_Left, 2},      {Qt::ALT | Qt::Key_Left, 1},
            {Qt::CTRL | Qt::Key_PageUp, 0},   {Qt::CTRL | Qt::Key_PageUp, 0},
        };
        check(0);
        for (const auto& [key, entry] : steps) {
            // A failed QCOMPARE inside check returns from the lambda only, so the loop has to stop
            // itself; otherwise later keys would start from an unknown entry and pile up failures.
            if (QTest::currentTestFailed())
                return;
            QTest::keyClick(&main(), key.key(), key.keyboardModifiers());
            check(entry);
        }
        QVERIFY(messages->requests().isEmpty());
    }

    // The expected marks show on the sentence and go again; nothing is marked or scored, and
    // a word clicked meanwhile takes no mark.
    void expectedMarksShowAndGoWithoutScoring_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("unmarked");
        QTest::addColumn<QString>("answer");
        // In the diagram row the words stay as they are, so only the image comparison shows the
        // marks; in the mechanics row the expected marks also change the words painted.
        QTest::newRow("diagram") << 3 << "The dog barked."
                                 << "The dog barked.";
        QTest::newRow("mechanics") << 4 << "paris france cat"
                                   << "Paris, france dog";
    }
    void expectedMarksShowAndGoWithoutScoring()
    {
        QFETCH(int, task);
        QFETCH(QString, unmarked);
        QFETCH(QString, answer);
        QCOMPARE(open(1, task), QString());
        QVERIFY(activate());
        TSVSentence& sentence = *diagram().diagramSentence;
        // Taken before any mark so that, once the marks are gone again, the sentence can be
        // compared pixel for pixel.
        const QImage before = sentence.grab().toImage();
        const QStringList scoresBefore = scores();
        QCOMPARE(scoresBefore.size(), 1); // the entry's own row, started with nothing earned

        QTest::keyClick(&main(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(action("mnuExpectedMarks")->isChecked());
        // A word clicked with a tool pressed takes nothing, right or wrong.
        QTest::mouseClick(diagram().toolList.front()->Panel, Qt::LeftButton);
        QVERIFY(diagram().toolList.front()->Pressed);
        QTest::mouseClick(&sentence, Qt::LeftButton, {},
                          sentence.GetWord(0)->BoundsRect().center());
        QCOMPARE(words(), answer);
        QVERIFY(sentence.grab().toImage() != before);
        for (int i = 0; i < sentence.GetWordCount(); ++i) {
            const diagram::TSVWord& word = *sentence.GetWord(i);
            // Every word shows exactly the parts and marks it expects, while what counts as marked
            // stays empty.
            QCOMPARE(word.ShownParts(), word.ExpectedParts());
            QCOMPARE(word.ShownMarks(), word.ExpectedMarks());
            QVERIFY(word.MarkedParts().isEmpty() && word.MarkedMarks().isEmpty());
        }
        // Showing the answer neither completes the sentence nor disables Help.
        QVERIFY(!diagram().sentenceComplete());
        QVERIFY(main().btnDiagramHelp->isEnabled());

        QTest::keyClick(&main(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!action("mnuExpectedMarks")->isChecked());
        QCOMPARE(words(), unmarked);
        // Turning the marks off restores the exact image from before, so nothing of the click
        // remains.
        QCOMPARE(sentence.grab().toImage(), before);
        QCOMPARE(scores(), scoresBefore);
        QVERIFY(messages->requests().isEmpty());
        QVERIFY(!sounds->names().contains("YES"));
    }

    void editingTheSourceReloadsInPlace_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("byRename");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("placeAfter");
        QTest::newRow("question text")
            << 2 << fileName << "Which word is a noun?"
            << "Which word names a thing?" << false << true << "question: Which word names a thing?"
            << "Lesson 1, task 2, question 1 (entry 2 of 6)";
        QTest::newRow("saved by renaming a new file over it")
            << 2 << fileName << "Which word is a noun?"
            << "Which word names a place?" << true << true << "question: Which word names a place?"
            << "Lesson 1, task 2, question 1 (entry 2 of 6)";
        QTest::newRow("review page")
            << 1 << "review/nouns.rtf"
            << "a thing"
            << "a person" << false << true << "review: A noun names a person."
            << "Lesson 1, task 1 (entry 1 of 6)";
        // Deleting task 4, the entry shown, leaves five entries, and the preview moves to the new
        // last one.
        QTest::newRow("the entry shown is gone")
            << 4 << fileName << lastTask() << "" << false << true << "sentence: paris"
            << "Lesson 1, task 3, sentence 2 (entry 5 of 5)";
        // An unknown action makes the source fail its check: reloaded reports false, and the
        // entry, place and title shown before stay.
        QTest::newRow("errors keep what was shown")
            << 2 << fileName << "action: QA"
            << "action: QUIZ" << false << false << "question: Which word is a noun?"
            << "Lesson 1, task 2, question 1 (entry 2 of 6)";
    }
    void editingTheSourceReloadsInPlace()
    {
        QFETCH(int, task);
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, byRename);
        QFETCH(bool, ok);
        QFETCH(QString, shownAfter);
        QFETCH(QString, placeAfter);
        QCOMPARE(open(1, task), QString());
        const QString title = main().windowTitle();
        // Created before the edit so that a reload arriving at once is still counted.
        QSignalSpy reloaded(session.get(), &preview::PreviewSession::reloaded);
        QVERIFY(edit(file, from, to, byRename));
        // The edit is noticed without any menu, so the spy waits up to ten seconds.
        QVERIFY(reloaded.wait(10000));
        QCOMPARE(reloaded.first().first().toBool(), ok);
        QCOMPARE(shown(), shownAfter);
        QCOMPARE(place(), placeAfter);
        QCOMPARE(main().windowTitle(), title);
        if (ok) {
            QVERIFY(messages->requests().isEmpty());
        } else {
            QCOMPARE(messages->requests().size(), 1);
            const QString text = messages->requests().first().text;
            // The one message names the source path followed by a colon and contains ": error: ".
            QVERIFY2(text.contains(sourcePath() + ":") && text.contains(": error: "),
                     qPrintable(text));
        }
        // A single save is read once.
        QTest::qWait(600);
        QCOMPARE(reloaded.count(), 1);
    }

    // A source the preview cannot show ends the program with its reasons on standard error,
    // the workbook's problems exactly as the check command prints them, before any window;
    // nothing is written.
    void aSourceItCannotShowEndsTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("errors"); // empty: the check command's own lines
        QTest::newRow("an unknown action") << QStringList{"--preview", "SOURCE"} << "action: QA"
                                           << "action: QUIZ" << 1 << QStringList();
        QTest::newRow("a review page gone")
            << QStringList{"--preview", "SOURCE", "--lesson", "1"} << "review/nouns.rtf"
            << "review/gone.rtf" << 1 << QStringList();
        QTest::newRow("no such lesson")
            << QStringList{"--preview", "SOURCE", "--lesson", "9"} << ""
            << "" << 1 << QStringList{"syntavo: workbook.yaml has no lesson 9"};
        QTest::newRow("no such task")
            << QStringList{"--preview=SOURCE", "--lesson=2", "--task=3"} << ""
            << "" << 1 << QStringList{"syntavo: lesson 2 of workbook.yaml has no task 3"};
        QTest::newRow("no lesson number")
            << QStringList{"--preview", "SOURCE", "--lesson", "two"} << ""
            << "" << 2
            << QStringList{"syntavo: --lesson needs a lesson or task id (a whole number above 0)",
                           "usage: syntavo --preview WORKBOOK.yaml [--lesson N] [--task M]",
                           "  Shows a workbook source as a student sees it, without installing "
                           "it: lesson N",
                           "  (by id, default 1) at the first entry of task M (default: the "
                           "lesson's first)."};
    }
    void aSourceItCannotShowEndsTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, exitCode);
        QFETCH(QStringList, errors);
        if (!from.isEmpty())
            QVERIFY(edit(fileName, from, to, false));
        // replaceInStrings replaces substrings, so SOURCE inside "--preview=SOURCE" becomes the
        // path too.
        arguments.replaceInStrings("SOURCE", sourcePath());
        const QString bin = QCoreApplication::applicationDirPath();
        if (errors.isEmpty()) {
            QProcess check;
            check.start(bin + "/syntavo-install", {"check", sourcePath()});
            QVERIFY(check.waitForFinished(60000));
            // Standard error first, then standard output, with empty lines dropped, the same split
            // the program's standard error gets below.
            errors = QString::fromUtf8(check.readAllStandardError() + check.readAllStandardOutput())
                         .split('\n', Qt::SkipEmptyParts);
            // At least two lines, so a check that printed nothing cannot make the comparison pass.
            QVERIFY(errors.size() >= 2);
        }

        // A home and config folder of the child's own; it must still be empty when the program
        // ends.
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(bin + "/syntavo", arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts),
                 errors);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(contentsOf(home.path()), QStringList());
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    isolation = {root.filePath("user"), root.filePath("machine"), root.filePath("home")};
    QDir().mkpath(isolation.home);
    // Set before the application is constructed, so its settings and standard paths resolve into
    // the isolated folders.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(isolation.userConfig));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(isolation.machineConfig));
    qputenv("HOME", QFile::encodeName(isolation.home));
    // Font and other caches are the libraries' own, not the program's.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath("cache")));
    // The program's own application class, constructed before QTest::qExec so the window behaves
    // as it does in the program.
    SyntavoApplication app(argc, argv);
    PreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preview.moc"
