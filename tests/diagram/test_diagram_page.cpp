// The diagram page driven as a student drives it: tools clicked, words clicked, Help and
// Next pressed, with the lesson engine and a real database behind it; what the student sees
// and hears, and what the score row holds after each step.

#include "diagram/DiagramPage.h"
#include "diagram/MarkMessage.h"
#include "diagram/SVSentence.h"
#include "diagram/ToolPanel.h"
#include "lessons/LessonEngine.h"
#include "lessons/LessonFixture.h"
#include "lessons/Progress.h"
#include "lessons/RecordingFrontEnd.h"
#include "platform/MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace diagram;

namespace {
// Every inserted row and every score lookup use this lesson and task; the review entry queued
// after a problem takes taskID + 1.
constexpr int lessonID = 1;
constexpr int taskID = 8;
} // namespace

// Each test slot runs against a fresh database, engine and page built in init and torn down in
// cleanup, so no marks, scores or sounds carry over between tests.
class TestDiagramPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<LessonFixture> fixture;
    // Collects each message box the page asks for instead of showing it; requests() keeps them in
    // order for messageTexts and the box checks, and setAnswer decides the reply.
    std::unique_ptr<platform::MessageRecorder> messages;
    // Records the engine's calls to the front end as strings, along with the sounds played; the
    // onSentence and onWarning hooks set in init also pass through it.
    RecordingFrontEnd frontEnd;
    std::unique_ptr<lessons::LessonEngine> engine;
    std::unique_ptr<TDiagramPage> page;
    std::unique_ptr<QPushButton> help, next;
    TLessonState state;
    // Bound once to a member of frontEnd; init assigns a new RecordingFrontEnd into the same
    // object rather than replacing it, so this reference stays valid in every test.
    const QStringList& sounds = frontEnd.sounds;

    db::Database& database() { return fixture->database(); }

    // Inserts one problem row into the <prefix>Diagram table for this lesson and task. The phrase
    // holds one word per line as text|codes, with the codes comma-separated and possibly none; the
    // tests use type 0 or mechanicsProblem.
    void addSentence(const QString& prefix, int problemID, const QString& phrase, int type)
    {
        db::Query query(database());
        query.setSql(QString("INSERT INTO %1Diagram (lesson_id, task_id, problem_id, phrase, "
                             "problem_type) VALUES (:l, :t, :p, :phrase, :type)")
                         .arg(prefix));
        query.setParam("l", lessonID);
        query.setParam("t", taskID);
        query.setParam("p", problemID);
        query.setParam("phrase", phrase);
        query.setParam("type", type);
        query.execSql();
    }

    // Starts a problem as a lesson does: rows written, then the page set up. A review entry
    // follows it, so that what the problem records stays in its score row.
    void start(int problemID)
    {
        // runCurrentTask runs the entry at taskIndex. This sets currentTask and, through
        // onSentence, hands the problem to the page.
        state.taskList = {TLesson(taskID, problemID, ttDiagram), TLesson(taskID + 1, 0, ttReview)};
        state.taskIndex = 0;
        engine->runCurrentTask();
        // Clearing here leaves calls() with only what happens after the problem is shown; sounds
        // are not cleared, so they build up over every start in a test.
        frontEnd.calls.clear();
        QCOMPARE(state.currentTask, TLesson(taskID, problemID, ttDiagram));
        page->grab(); // painted once, as the student sees it before clicking
    }
    // What the page and engine did since the problem started, after the entry that follows.
    QStringList calls() const { return frontEnd.calls; }
    // What the front end records when Next moves from the problem to the review entry queued in
    // start.
    static QStringList nextEntryStarted() { return {"page: Review", "review: none"}; }
    // Always problem 1 of the SV workbook, so it is used once per test; a second problem goes
    // through addSentence and start(int) with another number.
    void start(const QString& phrase, int type)
    {
        addSentence("SV", 1, phrase, type);
        start(1);
    }

    // The score row of the task: problem|possible|running|errors.
    QString stored()
    {
        // Example: once the three-word sentence worth 4 points is finished and Next is pressed,
        // this reads "1|4|4|0"; before Next it still reads "1|0|0|0".
        return fixture->score("ADA", state.workbookPrefix, lessonID, taskID).counters;
    }

    // Captions in toolList order, which is the order in which the page lays the tools out.
    QStringList captions() const
    {
        QStringList result;
        for (const auto& tool : page->toolList)
            result << tool->Panel->caption();
        return result;
    }
    // First panel with this caption, or nullptr; an empty caption matches the tool of a code that
    // names no entry.
    TToolPanel* tool(const QString& caption)
    {
        for (const auto& item : page->toolList)
            if (item->Panel->caption() == caption)
                return item->Panel;
        return nullptr;
    }
    // Clicks the tool as the mouse would; a missing caption fails the check and puts the caption
    // in the failure message.
    void choose(const QString& caption)
    {
        TToolPanel* panel = tool(caption);
        QVERIFY2(panel, qPrintable(caption));
        QTest::mouseClick(panel, Qt::LeftButton);
    }
    // No bounds check: index must be below GetWordCount.
    TSVWord& word(int index) { return *page->diagramSentence->GetWord(index); }
    // Keys go to whatever has the focus, as the student's keyboard sends them.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // Needs the page window to be active, which init waits for; with no focus widget the check
        // fails and no key is sent.
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key, modifiers);
    }
    // Moves the focus ring to a word with Home and Right, and marks it with Space.
    void markWithKeys(int index)
    {
        // The arrow keys skip line-break entries, so index equals focusedWord only when no line
        // break comes before it; the comparison below catches any mismatch.
        page->diagramSentence->setFocus();
        press(Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            press(Qt::Key_Right);
        QCOMPARE(page->diagramSentence->focusedWord(), index);
        press(Qt::Key_Space);
        page->grab();
    }
    void clickWord(int index)
    {
        // Clicks the centre of the word's bounds rectangle; grab repaints so the next check sees
        // the word as drawn.
        QTest::mouseClick(page->diagramSentence, Qt::LeftButton, {},
                          word(index).BoundsRect().center());
        page->grab();
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& request : messages->requests())
            texts << request.caption + ": " + request.text;
        return texts;
    }
    QStringList shownWords()
    {
        QStringList texts;
        // Counts by GetWordCount, so line-break entries are included; punctuation and capitals
        // that are not yet marked do not appear in the shown text.
        for (int i = 0; i < page->diagramSentence->GetWordCount(); ++i)
            texts << word(i).WordText();
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        // An SQLite database opened under the name diagram_page, with workbook tables for both
        // prefixes the tests use.
        fixture = std::make_unique<LessonFixture>(db::Engine::Sqlite);
        QVERIFY(fixture->start("diagram_page"));
        fixture->addWorkbookTables("SV");
        fixture->addWorkbookTables("DORA1");
        // Assigned in place: the engine created below keeps working on this same object, and later
        // tests change fields such as workbookPrefix and expect the engine to follow.
        state = TLessonState();
        state.userID = "ADA";
        state.workbookPrefix = "SV";
        state.lessonID = lessonID;
        frontEnd = RecordingFrontEnd();
        messages = std::make_unique<platform::MessageRecorder>();

        // The engine reaches the database through a lambda, so it always gets the current
        // fixture's database.
        engine = std::make_unique<lessons::LessonEngine>(
            [this]() -> db::Database& { return database(); }, state, frontEnd);
        page = std::make_unique<TDiagramPage>(*engine);
        // The engine shows a problem through the front end, and this hook forwards it to the page,
        // which builds the words and tools.
        frontEnd.onSentence = [this](const lessons::TDiagramProblem& problem) {
            page->startSentence(problem);
        };
        // Warnings go to platform::showMessage with the page as parent, so the recorder sees them
        // as boxes while the front end also lists them in calls().
        frontEnd.onWarning = [this](const QString& caption, const QString& text) {
            platform::showMessage(page.get(), caption, text, platform::MessageIcon::Warning);
        };
        // The test owns the Help and Next buttons; setButtons lets the page enable or disable
        // Help, as it does after a reveal.
        help = std::make_unique<QPushButton>("&Help");
        next = std::make_unique<QPushButton>("&Next");
        page->setButtons(help.get(), next.get());
        // The tool-position checks expect this 700 width.
        page->resize(700, 420);
        page->show();
        // Waiting until the window is exposed and active gives the page keyboard focus, which
        // press and markWithKeys need.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }
    void cleanup()
    {
        // The page goes first because it was built on the engine; the fixture and its database go
        // last.
        page.reset();
        engine.reset();
        messages.reset();
        fixture.reset();
    }

    // Three words worth four points, marked right one tool at a time, then Next.
    void aDiagramSentenceFromStartToNext()
    {
        // Four codes over three words make the 4 points: one each for Birds and sing, and two for
        // happy.
        start("Birds|PS_NOUN\nsing|PS_ADVERB\nhappy|PS_ADJECTIVE,PS_SIMPLE_SUBJECT", 0);
        QCOMPARE(engine->diagram().points, 4);
        QCOMPARE(engine->diagram().errors, 0);
        // Sorted by value: Noun 4, Simple Subject 6, Adjective 10, Adverb 14.
        QCOMPARE(captions(), QStringList({"Noun", "Simple Subject", "Adjective", "Adverb"}));
        QList<QPoint> places;
        for (const auto& item : page->toolList) {
            places << item->Panel->pos();
            QVERIFY(item->Panel->isVisible() && !item->Pressed && !item->Panel->isLowered());
        }
        // One row at y 15, each tool 120 to the right of the one before it.
        QCOMPARE(places, QList<QPoint>({{110, 15}, {230, 15}, {350, 15}, {470, 15}}));
        QCOMPARE(tool("Noun")->color(), QColor(255, 0, 0));
        QCOMPARE(tool("Simple Subject")->color(), QColor(255, 0, 0)); // a label part's own colour
        QCOMPARE(sounds, QStringList({"Diagram"}));
        QVERIFY(help->isEnabled());

        choose("Noun");
        clickWord(0);
        choose("Adverb");
        clickWord(1);
        choose("Adjective");
        clickWord(2);
        // Word 2 still lacks Simple Subject, so the sentence is not complete and no YES has
        // played.
        QVERIFY(!page->sentenceComplete());
        QCOMPARE(sounds, QStringList({"Diagram"}));
        choose("Simple Subject");
        clickWord(2);
        QCOMPARE(word(2).MarkedParts(), (TSpeechPartSet{PS_ADJECTIVE, PS_SIMPLE_SUBJECT}));
        QVERIFY(page->sentenceComplete());
        QCOMPARE(sounds, QStringList({"Diagram", "YES"}));
        QCOMPARE(messageTexts(), QStringList());
        // Until Next the row holds only the problem; a right mark writes nothing.
        QCOMPARE(stored(), QString("1|0|0|0"));

        page->btnDiagramNextClick();
        QCOMPARE(calls(), nextEntryStarted());
        // Next records 4 possible and 4 running, which is the points less 0 errors.
        QCOMPARE(stored(), QString("1|4|4|0"));
    }

    void aRefusedMechanicsMark()
    {
        // Three codes make 3 points. Words show in lower case and without punctuation until that
        // mark is made.
        start("Paris,|PUNC_CAPITALIZATION,PUNC_COMMA\nis|\nlovely.|PUNC_PERIOD", mechanicsProblem);
        QCOMPARE(engine->diagram().points, 3);
        QCOMPARE(captions(), QStringList({"Capitalize", "Comma", "Period"}));
        QCOMPARE(shownWords(), QStringList({"paris", "is", "lovely"}));

        choose("Period");
        clickWord(0);
        // A refused mark shows one warning box and costs one error. The error is written to the
        // row at once because 1 does not exceed the 3 points.
        QCOMPARE(messages->requests().size(), 1);
        const platform::MessageRequest& box = messages->requests().first();
        QCOMPARE(box.caption, QString("Diagramming Error"));
        QCOMPARE(box.text, QString("The selected word is not identified with a period."));
        QCOMPARE(box.icon, platform::MessageIcon::Warning);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(engine->diagram().errors, 1);
        QCOMPARE(stored(), QString("1|0|0|1"));
        QVERIFY(word(0).MarkedMarks().isEmpty());

        choose("Capitalize");
        clickWord(0);
        // Marking Capitalize brings back the capital; the comma is still unmarked, so it stays
        // hidden.
        QCOMPARE(shownWords(), QStringList({"Paris", "is", "lovely"}));
        choose("Period");
        clickWord(2);
        QCOMPARE(shownWords(), QStringList({"Paris", "is", "lovely."}));
        QCOMPARE(messages->requests().size(), 1);
    }

    // Penalties are stored only while they do not exceed the points; all lower the score.
    void nextOnAnIncompleteSentence()
    {
        start("The|PS_DETERMINER\ndog|PS_NOUN", 0);
        QCOMPARE(engine->diagram().points, 2);
        // Each press on an unfinished sentence warns, costs a point and does not move on.
        for (int i = 0; i < 3; ++i)
            page->btnDiagramNextClick();
        const QString text = "Diagramming Error: Not all parts of the sentence have been "
                             "identified.\nYou will lose one point for attempting to continue "
                             "without completing the sentence diagramming.";
        QCOMPARE(messageTexts(), QStringList({text, text, text}));
        QCOMPARE(engine->diagram().errors, 3);
        // Only 2 of the 3 penalties are stored, matching the sentence's 2 points.
        QCOMPARE(stored(), QString("1|0|0|2"));
        QCOMPARE(calls(), QStringList(3, "warning: " + text)); // and nothing recorded or started
        frontEnd.calls.clear();

        choose("Determiner");
        clickWord(0);
        choose("Noun");
        clickWord(1);
        page->btnDiagramNextClick();
        QCOMPARE(calls(), nextEntryStarted());
        // Next records 2 possible and 2 − 3 = −1 running, while the errors field reads 0.
        QCOMPARE(stored(), QString("1|2|-1|0"));
    }

    void helpRevealsTheRestAtAPrice()
    {
        start("The|PS_DETERMINER\nbig|PS_ADJECTIVE\ndog|PS_NOUN,PS_SIMPLE_SUBJECT\n"
              "barked|PS_SIMPLE_PREDICATE",
              0);
        // Five codes: one each for The, big and barked, and two for dog.
        QCOMPARE(engine->diagram().points, 5);
        choose("Determiner");
        clickWord(0);
        choose("Adjective");
        clickWord(1);
        choose("Noun");
        clickWord(2);
        clickWord(3); // refused: one penalty
        QCOMPARE(messageTexts(), QStringList({"Diagramming Error: The selected word is not "
                                              "identified with a noun."}));
        QCOMPARE(engine->diagram().errors, 1);
        messages->clear();

        // Every box from here on is answered Yes, so the reveal question below is accepted.
        messages->setAnswer([](const platform::MessageRequest&) { return QMessageBox::Yes; });
        page->btnDiagramHelpClick();
        QCOMPARE(messages->requests().size(), 1);
        const platform::MessageRequest& question = messages->requests().first();
        QCOMPARE(question.caption, QString("Reveal Answers"));
        // The question breaks its lines with carriage returns.
        QCOMPARE(question.text, QString("This button will identify unmarked words in\rthis "
                                        "sentence but it will lower your score.\r\rReveal "
                                        "answers?"));
        QCOMPARE(question.icon, platform::MessageIcon::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.defaultButton, QMessageBox::No);

        // Errors go from 1 to 3 here while two marks were still missing, one on dog and one on
        // barked; the revealed sentence counts as complete and Help is disabled.
        QCOMPARE(engine->diagram().errors, 3);
        QVERIFY(page->sentenceComplete());
        QVERIFY(engine->diagram().answersRevealed);
        QVERIFY(!help->isEnabled());
        // Stored at once, without Next: 5 possible and 5 − 3 = 2 running.
        QCOMPARE(stored(), QString("2|5|2|0"));
        // A revealed sentence plays no YES.
        QCOMPARE(sounds.count("YES"), 0);

        frontEnd.calls.clear();
        page->btnDiagramNextClick(); // the next entry, with nothing more recorded
        QCOMPARE(calls(), nextEntryStarted());
        QCOMPARE(stored(), QString("2|5|2|0"));
    }

    void noToHelpChangesNothing()
    {
        start("The|PS_DETERMINER\ndog|PS_NOUN", 0);
        choose("Noun");
        clickWord(1);
        page->btnDiagramHelpClick(); // the recorder answers with the default button, No
        QCOMPARE(messages->requests().size(), 1);
        QCOMPARE(engine->diagram().errors, 0);
        // Answering No reveals nothing, so the Determiner mark on word 0 stays missing and no
        // error is added.
        QVERIFY(word(0).MarkedParts().isEmpty());
        QVERIFY(!engine->diagram().answersRevealed);
        QVERIFY(help->isEnabled());
        QCOMPARE(stored(), QString("1|0|0|0"));
    }

    void aClickWithoutAToolMarksNothing()
    {
        start("The|PS_DETERMINER\ndog|PS_NOUN", 0);
        // With no tool chosen, a click is ignored: no mark, no box and no error.
        clickWord(0);
        QVERIFY(word(0).MarkedParts().isEmpty());
        QCOMPARE(engine->diagram().errors, 0);
        QCOMPARE(messageTexts(), QStringList());
        QCOMPARE(stored(), QString("1|0|0|0"));
        QCOMPARE(sounds, QStringList({"Diagram"}));

        // On a complete sentence every click on a word says so, tool or not.
        addSentence("SV", 2, "Hello", 0);
        start(2);
        clickWord(0);
        QCOMPARE(sounds, QStringList({"Diagram", "YES"}));
    }

    void toolsTakeTurnsBeingSelected()
    {
        start("The|PS_DETERMINER\ndog|PS_NOUN", 0);
        // Choosing Determiner after Noun takes over the selection, and choosing it again keeps it
        // selected rather than switching it off; Determiner (3) comes before Noun (4) in toolList.
        choose("Noun");
        choose("Determiner");
        choose("Determiner");
        QList<bool> pressed, lowered;
        for (const auto& item : page->toolList) {
            pressed << item->Pressed;
            lowered << item->Panel->isLowered();
        }
        QCOMPARE(pressed, QList<bool>({true, false}));
        QCOMPARE(lowered, QList<bool>({true, false}));

        // A new problem starts with no tool selected.
        addSentence("SV", 2, "The|PS_DETERMINER", 0);
        start(2);
        QVERIFY(!page->toolList.front()->Pressed);
        QVERIFY(!page->toolList.front()->Panel->isLowered());
    }

    void sevenToolsStandInTwoRows()
    {
        // Seven distinct codes give seven tools, more than fit in one row at this width.
        start("a|PS_ADVERB,PS_NOUN,PS_DETERMINER\nb|PS_PRONOUN,PS_SIMPLE_SUBJECT\n"
              "c|PS_ADJECTIVE,PS_CONJUNCTION",
              0);
        QCOMPARE(page->panelDiagram->width(), 700);
        QCOMPARE(captions(), QStringList({"Determiner", "Noun", "Pronoun", "Simple Subject",
                                          "Adjective", "Conjunction", "Adverb"}));
        QList<QPoint> places;
        for (const auto& item : page->toolList)
            places << item->Panel->pos();
        // Five tools in the first row, starting at x 50 and 120 apart; the second row starts at y
        // 47, 32 lower.
        QCOMPARE(places,
                 QList<QPoint>(
                     {{50, 15}, {170, 15}, {290, 15}, {410, 15}, {530, 15}, {50, 47}, {170, 47}}));
        // A narrow window centres fewer tools per row, never closer than 18 to the edge.
        page->resize(300, 420);
        places.clear();
        for (int i = 0; i < 3; ++i)
            places << page->toolList[size_t(i)]->Panel->pos();
        QCOMPARE(places, QList<QPoint>({{18, 15}, {138, 15}, {18, 47}}));
    }

    void toolCaptionsAndColours()
    {
        // PUNC_BOGUS matches no entry, so its tool has value 0 and no caption.
        start("well-known|PUNC_HYPHEN_NO_SPACE,PUNC_BOGUS\ndog|PS_NOUN\ncat|PUNC_UNDERLINE",
              mechanicsProblem);
        // Sorted by value: a code that matches nothing (0) and a part of speech (4) come first.
        QCOMPARE(captions(), QStringList({"", "Noun", "Underline", "Hyphen (no space)"}));
        QCOMPARE(tool("Hyphen (no space)")->color(), QColor(62, 255, 62));
        QCOMPARE(tool("Underline")->color(), QColor(128, 128, 255));
        // A part of speech in a mechanics problem has a caption but no colour.
        QCOMPARE(tool("Noun")->color(), page->palette().color(QPalette::Button));
        QCOMPARE(tool("")->color(), page->palette().color(QPalette::Button));

        // Underline (167) is not among the codes of well-known, so the click is refused, and the
        // message uses the article for an underline.
        choose("Underline");
        clickWord(0);
        QCOMPARE(messageTexts(), QStringList({"Diagramming Error: The selected word is not "
                                              "identified with an underline."}));
        choose("Noun"); // marks with the empty set, which no word refuses
        clickWord(0);
        QCOMPARE(messages->requests().size(), 1);
        QCOMPARE(engine->diagram().errors, 1);
        // The hyphen mark is not yet made, so the hyphen stays hidden in the shown word.
        QCOMPARE(shownWords(), QStringList({"wellknown", "dog", "cat"}));
    }

    void introductionOncePerVisitOfTheLessonPage()
    {
        // The introduction sound follows the workbook prefix: DORA1 gives DiagramPunc, while SV
        // gives Diagram even for a mechanics problem.
        state.workbookPrefix = "DORA1";
        addSentence("DORA1", 1, "Paris|PUNC_CAPITALIZATION", mechanicsProblem);
        addSentence("DORA1", 2, "Rome|PUNC_CAPITALIZATION", mechanicsProblem);
        start(1);
        // A second problem in the same visit plays no introduction.
        start(2);
        QCOMPARE(sounds, QStringList({"DiagramPunc"}));
        // Showing the lesson list ends the visit, so the next problem plays an introduction again.
        engine->lessonListShown();
        state.workbookPrefix = "SV";
        addSentence("SV", 1, "Rome|PUNC_CAPITALIZATION", mechanicsProblem);
        start(1);
        QCOMPARE(sounds, QStringList({"DiagramPunc", "Diagram"}));
        state.workbookPrefix = "dora1"; // the prefix is compared exactly
        engine->lessonListShown();
        start(1);
        QCOMPARE(sounds.last(), QString("Diagram"));
    }

    void penaltiesComeBackWhenTheProblemIsResumed()
    {
        addSentence("SV", 1, "The|PS_DETERMINER", 0);
        state.currentTask = TLesson(taskID, 1, ttDiagram);
        // Stores one error for this problem before it starts, so that start resumes with that
        // error.
        QVERIFY(TProgress(database(), state).UpdateUserScore(0, 0, 0, 1));
        start(1);
        QCOMPARE(engine->diagram().errors, 1);
        page->btnDiagramNextClick(); // 2 > 1 point: counted, not stored
        QCOMPARE(stored(), QString("1|0|0|1"));
    }

    void aMissingProblemIsWorthNothing()
    {
        // No row exists for problem 5: the page shows no words and no tools, and Next records only
        // the problem number.
        start(5);
        QCOMPARE(page->diagramSentence->GetWordCount(), 0);
        QVERIFY(page->toolList.empty());
        QCOMPARE(engine->diagram().points, 0);
        page->btnDiagramNextClick();
        QCOMPARE(calls(), nextEntryStarted());
        QCOMPARE(stored(), QString("5|0|0|0"));
    }

    void cancelStopsTheSoundAndLeaves()
    {
        start("The|PS_DETERMINER", 0);
        // Cancel stops the sound and returns to the lesson list without recording a score.
        page->btnDiagramCancelClick();
        QCOMPARE(calls(), QStringList({"stop sound", "lesson list"}));
        QCOMPARE(stored(), QString("1|0|0|0"));
    }

    // The same sentence as above without the mouse: number keys choose the tools, the arrows
    // move the focus ring, Space marks.
    void aDiagramSentenceFromTheKeyboard()
    {
        start("Birds|PS_NOUN\nsing|PS_ADVERB\nhappy|PS_ADJECTIVE,PS_SIMPLE_SUBJECT", 0);
        QStringList hints;
        for (const auto& item : page->toolList)
            hints << item->Panel->keyHint();
        // Key hints number the tools 1 to 4 in toolList order, the same order as the captions.
        QCOMPARE(hints, QStringList({"1", "2", "3", "4"}));
        QVERIFY(page->lblDiagramInstruction->text().startsWith("Choose a tool below"));

        page->diagramSentence->setFocus();
        QCOMPARE(page->diagramSentence->focusedWord(), 0);
        // Trace: Space marks word 0 with Noun. End and then Left reach word 1, where 4 picks
        // Adverb and Return marks it. Two Rights stop at word 2, where 3 picks Adjective and Enter
        // marks it, then 2 switches to Simple Subject and Space marks again.
        press(Qt::Key_1); // Noun
        QVERIFY(tool("Noun")->isLowered());
        press(Qt::Key_Space);
        press(Qt::Key_End);
        press(Qt::Key_Left);
        press(Qt::Key_4); // Adverb
        press(Qt::Key_Return);
        press(Qt::Key_Right);
        press(Qt::Key_Right); // stays on the last word
        QCOMPARE(page->diagramSentence->focusedWord(), 2);
        press(Qt::Key_3);
        press(Qt::Key_Enter);
        press(Qt::Key_2);
        QVERIFY(tool("Simple Subject")->isLowered() && !tool("Adjective")->isLowered());
        press(Qt::Key_Space);
        QCOMPARE(word(0).MarkedParts(), TSpeechPartSet{PS_NOUN});
        QCOMPARE(word(1).MarkedParts(), TSpeechPartSet{PS_ADVERB});
        QCOMPARE(word(2).MarkedParts(), (TSpeechPartSet{PS_ADJECTIVE, PS_SIMPLE_SUBJECT}));
        QVERIFY(page->sentenceComplete());
        QCOMPARE(sounds, QStringList({"Diagram", "YES"}));
        QCOMPARE(messageTexts(), QStringList());
        // Seen, not only heard: a student without sound knows the sentence is done.
        QCOMPARE(page->lblDiagramInstruction->text(),
                 QString::fromUtf8("\u2714 Sentence complete. Press Next to go on."));
        QVERIFY(page->lblDiagramInstruction->isVisible());
    }

    // Tab goes from the sentence to the first tool and Shift+Tab back.
    void tabMovesBetweenTheSentenceAndTheTools()
    {
        start("The|PS_DETERMINER\ndog|PS_NOUN", 0);
        page->diagramSentence->setFocus();
        // Tab moves from the sentence to the first tool in toolList, Determiner; Space on a
        // focused tool selects it.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tool("Determiner"));
        press(Qt::Key_Space);
        QVERIFY(tool("Determiner")->isLowered());
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page->diagramSentence);
    }

    // A refused mark costs the same from the keyboard as from the mouse.
    void aRefusedMarkByClickOrByKey_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("key") << true;
    }
    void aRefusedMarkByClickOrByKey()
    {
        // Runs once for each row of the _data slot: clicking and using keys must give the same
        // box, error and score.
        QFETCH(bool, byKey);
        start("Paris,|PUNC_CAPITALIZATION,PUNC_COMMA\nis|\nlovely.|PUNC_PERIOD", mechanicsProblem);
        choose("Period");
        if (byKey)
            markWithKeys(0);
        else
            clickWord(0);
        QCOMPARE(
            messageTexts(),
            QStringList({"Diagramming Error: The selected word is not identified with a period."}));
        QCOMPARE(engine->diagram().errors, 1);
        QCOMPARE(stored(), QString("1|0|0|1"));
        choose("Capitalize");
        if (byKey)
            markWithKeys(0);
        else
            clickWord(0);
        QCOMPARE(shownWords(), QStringList({"Paris", "is", "lovely"}));
    }

    // The focus ring stands on the edge of the word's cell and label band: the word's colour
    // and labels inside look the same with and without it.
    void theFocusRingHidesNoLabelOrColour()
    {
        start("Birds|PS_NOUN,PS_SIMPLE_SUBJECT\nsing|PS_VERB", 0);
        choose("Noun");
        // With two marks, Birds has both a colour and a label inside the ring's area.
        clickWord(0);
        choose("Simple Subject");
        clickWord(0);
        TSVSentence* sentence = page->diagramSentence;
        // Focus moves to a tool first, so the first image has no ring.
        tool("Noun")->setFocus();
        QVERIFY(!sentence->hasFocus());
        const QImage without = sentence->grab().toImage();
        sentence->setFocus();
        press(Qt::Key_Home);
        QVERIFY(sentence->hasFocus());
        const QImage with = sentence->grab().toImage();
        const QRect area = sentence->wordArea(0);
        // The word area is taller than the word itself because it also takes in the label band
        // that the ring surrounds.
        QVERIFY(area.height() > word(0).Height);
        // Shrinking by 3 pixels on each side keeps the ring out of the compared area; inside it
        // the pixels must match exactly.
        const QRect inside = area.adjusted(3, 3, -3, -3);
        QCOMPARE(with.copy(inside), without.copy(inside));
        QVERIFY(with.copy(area) != without.copy(area)); // the ring itself shows
    }

    // What a screen reader reads: a list of the words by their text, each described by its
    // marks; the tools are buttons named by their captions, with a press action and a
    // checked state.
    void theSentenceAndToolsAsAScreenReaderSeesThem()
    {
        start("Paris,|PUNC_CAPITALIZATION,PUNC_COMMA\nis|\nlovely.|PUNC_PERIOD", mechanicsProblem);
        QAccessibleInterface* sentence =
            QAccessible::queryAccessibleInterface(page->diagramSentence);
        QVERIFY(sentence);
        QCOMPARE(sentence->role(), QAccessible::List);
        QCOMPARE(sentence->text(QAccessible::Name), QString("Sentence"));
        // Reads each accessible child as "name (description)".
        auto wordsRead = [&] {
            QStringList read;
            for (int i = 0; i < sentence->childCount(); ++i)
                read << sentence->child(i)->text(QAccessible::Name) + " (" +
                            sentence->child(i)->text(QAccessible::Description) + ")";
            return read;
        };
        // Names follow the shown text, so marks not yet made are absent; "is" has no codes and
        // needs none.
        QCOMPARE(wordsRead(),
                 QStringList({"paris (not marked; needs marks)", "is (not marked; needs no marks)",
                              "lovely (not marked; needs marks)"}));
        choose("Capitalize");
        markWithKeys(0);
        QCOMPARE(wordsRead().first(), QString("Paris (marked Capitalize; needs more marks)"));
        // The keyboard focus ring and the accessible focus agree on word 0.
        QAccessibleInterface* focused = sentence->child(0);
        QVERIFY(focused->state().focused);
        QCOMPARE(sentence->focusChild(), focused);

        // Pressing a word through the tree marks it with the chosen tool.
        choose("Period");
        QAccessibleInterface* last = sentence->child(2);
        // Period is the only code on lovely, so this one press makes the word complete.
        last->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(last->text(QAccessible::Description), QString("marked Period; complete"));

        QAccessibleInterface* comma = QAccessible::queryAccessibleInterface(tool("Comma"));
        QVERIFY(comma);
        // Either role is accepted, and the actual role is printed on failure.
        QVERIFY2(comma->role() == QAccessible::Button || comma->role() == QAccessible::CheckBox,
                 qPrintable(QString::number(comma->role())));
        QCOMPARE(comma->text(QAccessible::Name), QString("Comma"));
        QVERIFY(comma->state().checkable && !comma->state().checked);
        QVERIFY(comma->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        comma->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // QTRY_VERIFY retries for a while, so the press may take effect after doAction returns.
        QTRY_VERIFY(tool("Comma")->isLowered());
        QVERIFY(comma->state().checked);
        // Choosing Comma deselects Period.
        QVERIFY(!tool("Period")->isLowered());
    }

    // A line break of a long phrase is no word: the list and the arrows pass over it.
    void aLineBreakIsNoWordToRead()
    {
        start("Birds|PS_NOUN\n\\n\nsing|PS_VERB", 0);
        // GetWordCount counts the line break as a word, but the accessible list does not.
        QCOMPARE(page->diagramSentence->GetWordCount(), 3);
        QAccessibleInterface* sentence =
            QAccessible::queryAccessibleInterface(page->diagramSentence);
        QCOMPARE(sentence->childCount(), 2);
        QCOMPARE(sentence->child(1)->text(QAccessible::Name), QString("sing"));
        page->diagramSentence->setFocus();
        press(Qt::Key_Home);
        press(Qt::Key_Right);
        // From Home, one Right skips the break at index 1 and lands on index 2, which is the
        // second accessible child.
        QCOMPARE(page->diagramSentence->focusedWord(), 2);
        QCOMPARE(sentence->focusChild(), sentence->child(1));
    }

    void refusedMarkMessages_data()
    {
        // Each row pairs a vocabulary value with the message refusedMarkMessage gives for it; the
        // values match entries in kRows.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        const QString with = "The selected word is not identified with ";
        QTest::newRow("noun") << 4 << with + "a noun.";
        QTest::newRow("simple subject") << 6 << with + "a simple subject.";
        QTest::newRow("adjective") << 10 << with + "an adjective.";
        QTest::newRow("prepositional phrase") << 15 << with + "a prepositional phrase.";
        QTest::newRow("intransitive verb") << 33 << with + "an intransitive verb.";
        QTest::newRow("comma") << 161 << with + "a comma.";
        QTest::newRow("exclamation") << 165 << with + "an exclamation.";
        // Substitute alone reads "identified as" rather than "identified with".
        QTest::newRow("substitute")
            << 171 << "The selected word is not identified as a substitute.";
        QTest::newRow("hyphen without space") << 173 << with + "a hyphen without spaces.";
    }
    void refusedMarkMessages()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(refusedMarkMessage(TSpeechPart(value)), text);
    }
};

// Creates the application object the widgets need, then runs each private slot with init before it
// and cleanup after it.
QTEST_MAIN(TestDiagramPage)

#include "test_diagram_page.moc"
