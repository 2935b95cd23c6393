// The memory windows as the student sees them, against a copy of their data typed here by
// hand: captions, instructions, narration, covers, label order, word lists and columns. The
// program's own tables are used only to pick the window for a task type.

#include "GroupDriver.h"
#include "memory/ClickLabel.h"
#include "memory/KeyWindow.h"
#include "memory/MemoryTasks.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

using namespace memory;

namespace {

// A plain panel over the key picture, with the geometry it must have in the window.
struct Cover
{
    const char* name;
    QRect rect;
    const char* removedBy; // the label whose click uncovers it; "" when it stays
};

// A clickable key word. phase groups labels: a label stays hidden while an earlier phase is still
// unanswered, and within a phase the labels must be clicked in list order.
struct Label
{
    const char* name;
    const char* caption;
    int phase;
};

// The expected state of one key window, selected through keyMember by taskType.
struct Key
{
    int taskType;
    const char* window;
    const char* caption;
    const char* sound;
    const char* instruction;
    QList<Label> labels; // in the order they are clicked
    QList<Cover> covers;
};

// Shared by the simple subject key and the complete key, which both begin with "Who".
const char whoFirst[] = "Click on the \"Key\" words to fill in the Memory Key.  Begin with the "
                        "simple subject key word \"Who\".";

// All phase 1; the complete key reuses them as its first phase.
const QList<Label> bladeLabels{{"lblWho", "Who", 1}, {"lblWhat", "What", 1}, {"lblDoes", "Does", 1},
                               {"lblDid", "Did", 1}, {"lblIs", "Is", 1},     {"lblWas", "Was", 1}};

// Each of these is removed by the label of the same word; task types 3 and 6 both include them.
const QList<Cover> bladeCovers{
    {"panelWho", {292, 88, 47, 25}, "lblWho"},    {"panelWhat", {385, 88, 57, 25}, "lblWhat"},
    {"panelDoes", {269, 118, 51, 25}, "lblDoes"}, {"panelDid", {333, 118, 35, 25}, "lblDid"},
    {"panelIs", {380, 118, 19, 21}, "lblIs"},     {"panelWas", {410, 118, 44, 21}, "lblWas"}};

// Built once on the first call; the row index in the test data is the position in this list.
const QList<Key>& keys()
{
    // Covers whose removedBy is "" are never uncovered. The complete key chains the subject,
    // adjective (phase 2) and adverb (phase 3) labels, and its panelAdjective and panelAdverb go
    // with the last label of the phase before them.
    static const QList<Key> all{
        {3, "fKeySimpleSubject", "Simple Subject Key", "ss-key", whoFirst, bladeLabels,
         QList<Cover>{{"Panel2", {81, 64, 113, 137}, ""}, {"Panel3", {41, 104, 48, 41}, ""}} +
             bladeCovers},
        {4,
         "fKeyAdjective",
         "Adjective Key",
         "adj-key",
         "Click on the \"Key\" words to fill in the Memory Key.  Begin with the question "
         "\"What Kind?\"",
         {{"lblWhatKind", "What Kind?", 1},
          {"lblHowMany", "How Many?", 1},
          {"lblWhichOne", "Which One?", 1},
          {"lblWhatColor", "What Color?", 1}},
         {{"Panel2", {264, 88, 201, 51}, ""},
          {"Panel3", {456, 104, 25, 17}, ""},
          {"Panel4", {88, 167, 105, 28}, ""},
          {"Panel5", {83, 109, 110, 11}, ""},
          {"panelKind1", {83, 90, 33, 19}, "lblWhatKind"},
          {"panelKind2", {83, 146, 33, 19}, "lblWhatKind"},
          {"panelMany1", {115, 90, 38, 19}, "lblHowMany"},
          {"panelMany2", {115, 146, 38, 19}, "lblHowMany"},
          {"panelOne1", {152, 90, 44, 19}, "lblWhichOne"},
          {"panelOne2", {152, 146, 44, 19}, "lblWhichOne"},
          {"panelColor", {51, 118, 33, 23}, "lblWhatColor"}}},
        {5,
         "fKeyAdverb",
         "Adverb Key",
         "adv-key",
         "Click on the \"Key\" words to fill in the Memory Key.  Begin with the question "
         "\"Where?\"",
         {{"lblWhere", "Where?", 1},
          {"lblHow", "How?", 1},
          {"lblWhen", "When?", 1},
          {"lblHowMuch", "How Much?", 1}},
         {{"Panel2", {264, 88, 201, 51}, ""},
          {"Panel3", {456, 104, 25, 17}, ""},
          {"Panel6", {88, 64, 105, 23}, ""},
          {"panelColor", {51, 118, 33, 23}, ""},
          {"panelKind2", {83, 146, 33, 19}, ""},
          {"panelOne2", {152, 146, 44, 19}, ""},
          {"panelWhere", {83, 90, 33, 23}, "lblWhere"},
          {"panelHow", {115, 90, 38, 23}, "lblHow"},
          {"panelWhen", {152, 90, 44, 31}, "lblWhen"},
          {"panelHowMuch", {115, 146, 38, 31}, "lblHowMuch"}}},
        {6, "fKeyTotal", "Complete Syntavo", "ss-key", whoFirst,
         bladeLabels + QList<Label>{{"lblWhatKind", "What Kind?", 2},
                                    {"lblHowMany", "How Many?", 2},
                                    {"lblWhichOne", "Which One?", 2},
                                    {"lblWhichColor", "What Color?", 2},
                                    {"lblWhere", "Where?", 3},
                                    {"lblHow", "How?", 3},
                                    {"lblWhen", "When?", 3},
                                    {"lblHowMuch", "How Much?", 3}},
         bladeCovers + QList<Cover>{{"panelAdjective", {88, 64, 105, 22}, "lblWas"},
                                    {"panelKind1", {83, 90, 33, 19}, "lblWhatKind"},
                                    {"panelKind2", {83, 146, 33, 19}, "lblWhatKind"},
                                    {"panelMany1", {115, 90, 38, 19}, "lblHowMany"},
                                    {"panelMany2", {115, 146, 38, 19}, "lblHowMany"},
                                    {"panelOne1", {152, 90, 44, 19}, "lblWhichOne"},
                                    {"panelOne2", {152, 146, 44, 19}, "lblWhichOne"},
                                    {"panelColor", {48, 122, 20, 19}, "lblWhichColor"},
                                    {"panelAdverb", {88, 176, 105, 22}, "lblWhichColor"},
                                    {"panelWhere", {83, 109, 33, 11}, "lblWhere"},
                                    {"panelHow", {115, 109, 38, 11}, "lblHow"},
                                    {"panelWhen", {152, 109, 44, 11}, "lblWhen"},
                                    {"panelHowMuch", {120, 165, 28, 8}, "lblHowMuch"}}}};
    return all;
}

// The expected state of one memory group window, selected through groupMember by taskType.
struct Group
{
    int taskType;
    const char* window;
    const char* caption;
    const char* errorCaption;
    const char* words; // columns separated by " / ", words by ", "
    // The maxLength each entry field must have.
    int fieldLength;
    // Whether the window has both the minimize and maximize buttons.
    bool minMaxButtons;
    QSize clientSize;
};

const QList<Group>& groups()
{
    // Size shared by most groups; the third prepositional group is taller.
    const QSize usual(503, 412);
    static const QList<Group> all{
        {7, "fGroupDeterminer", "Determiner Memory Group", "Determinder Keyword Error",
         "a, an, the / this, that, these, those / number, each, every, some, many, most / "
         "my, your, his, her, its / our, your, their",
         10, false, usual},
        {8, "fGroupHelpingVerb", "Helping Verb Memory Group", "Helping Verb Keyword Error",
         "am, is, are, was, were / be, being, been, have, has, had / "
         "do, does, did, may, might, must / can, could, shall, will, should, would",
         10, false, usual},
        {9, "fGroupLinkingVerb", "Linking Verb Memory Group", "Linking Verb Keyword Error",
         "am, is, are, was, were / be, being, been / seem, appear, look, smell, sound / "
         "taste, feel, become, grow, remain, stay",
         10, true, usual},
        {10, "fGroupPrep1", "Prepositional Phrase I Memory Group",
         "Prepositional Phrase Keyword Error",
         "about, among, around, at / before, between, behind, by / during, for, from / "
         "in, to, into, of / near, with, outside",
         10, true, usual},
        {11, "fGroupPrep2", "Prepositional Phrase II Memory Group",
         "Prepositional Phrase Keyword Error",
         "above, along, against, across, after / beneath, below, beside, inside, next to / "
         "up, down, over, under / on, onto, off, like / through, out, without, toward, until",
         10, true, usual},
        {12, "fGroupPrep3", "Prepositional Phrase III Memory Group",
         "Prepositional Phrase Keyword Error",
         "upon, aboard, apart from, away from / except, regarding, opposite, save, owing to, "
         "according to, subsequent to, notwithstanding / despite, concerning, considering, "
         "since, because of, instead of, but, beyond",
         20, true, QSize(503, 449)},
        {13, "fGroupRelPronoun", "Relative Pronoun Memory Group", "Relative Pronoun Keyword Error",
         "who, whoever / whom, whomever / which, whichever / what, whatever / whose, that", 10,
         true, usual},
        {14, "fGroupSubConj", "Subordinating Conjunction Group",
         "Subordinating Conjunction Keyword Error",
         "as, as long as, after, before / when, whenever, where, wherever, while, until / "
         "if, because, though, although / in order that, so that, since, whether, unless",
         13, true, usual}};
    return all;
}

// Splits on the exact separators, so "a, an / the" gives {{"a", "an"}, {"the"}}. Multi-word
// entries such as "next to" stay whole because they hold no ", ".
QList<QStringList> columnsOf(const char* words)
{
    QList<QStringList> columns;
    for (const QString& column : QString::fromLatin1(words).split(" / "))
        columns << column.split(", ");
    return columns;
}

// The covers are the window's plain panels over the picture.
QMap<QString, QWidget*> coversOf(const TfKey& window)
{
    // Only direct children whose exact class is QWidget count, so labels, buttons and other
    // subclasses are left out. A repeated object name would keep only the last widget.
    QMap<QString, QWidget*> covers;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->metaObject() == &QWidget::staticMetaObject)
            covers[child->objectName()] = child;
    return covers;
}

} // namespace

class MemoryDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per key, named by its caption.
    void keyWindows_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < keys().size(); ++i)
            QTest::newRow(keys()[i].caption) << i;
    }

    // Clicked in the order typed here, each label uncovers exactly its own covers; a label
    // clicked before its turn uncovers nothing.
    void keyWindows()
    {
        QFETCH(int, index);
        const Key& key = keys()[index];
        // The window is built from the program's own table entry for the task type; everything
        // else is checked against the hand-typed data above.
        TfKey window(*keyMember(key.taskType));
        window.show();
        QCOMPARE(window.objectName(), QString(key.window));
        QCOMPARE(window.windowTitle(), QString(key.caption));
        QCOMPARE(window.size(), QSize(521, 320));
        QCOMPARE(window.lblInstructions->text(), QString(key.instruction));

        const QMap<QString, QWidget*> covers = coversOf(window);
        QStringList expectedCovers;
        for (const Cover& cover : key.covers) {
            expectedCovers << cover.name;
            QVERIFY2(covers.contains(cover.name), cover.name);
            QCOMPARE(covers[cover.name]->geometry(), cover.rect);
        }
        // QMap keys come out sorted, so the expected names are sorted too before the lists are
        // compared; a cover in the window but not in the data fails here.
        QStringList shownCovers = covers.keys();
        expectedCovers.sort();
        QCOMPARE(shownCovers, expectedCovers);
        // Every ClickLabel in the window must be one of the listed labels.
        QCOMPARE(window.findChildren<ClickLabel*>().size(), key.labels.size());

        // Names of the labels already clicked in turn.
        QSet<QString> answered;
        for (int i = 0; i < key.labels.size(); ++i) {
            const Label& label = key.labels[i];
            ClickLabel* shown = window.questionLabel(label.name);
            QVERIFY2(shown, label.name);
            QCOMPARE(shown->text(), QString(label.caption));
            // From the current label on, exactly those of a later phase are hidden: in the
            // complete key, while "Who" (phase 1) is current, "What Kind?" (phase 2) is hidden.
            for (const Label& later : key.labels.mid(i))
                QCOMPARE(window.questionLabel(later.name)->isHidden(), later.phase > label.phase);
            // Clicks the next label before its turn and checks that it stays visible. This is only
            // tried within one phase, because a label of the next phase is still hidden.
            if (i + 1 < key.labels.size() && key.labels[i + 1].phase == label.phase) {
                ClickLabel* early = window.questionLabel(key.labels[i + 1].name);
                QTest::mouseClick(early, Qt::LeftButton);
                QVERIFY(!early->isHidden());
            }
            // A cover is hidden only once its remover has been clicked; "" never joins answered,
            // so those covers stay shown, and the early click above must not have removed any
            // cover.
            for (const Cover& cover : key.covers)
                QVERIFY2(covers[cover.name]->isHidden() == answered.contains(cover.removedBy),
                         cover.name);
            QTest::mouseClick(shown, Qt::LeftButton);
            QVERIFY2(shown->isHidden(), label.name);
            answered << label.name;
        }
        // After the last click every cover with a remover is gone and the rest remain.
        for (const Cover& cover : key.covers)
            QVERIFY2(covers[cover.name]->isHidden() == (*cover.removedBy != '\0'), cover.name);
        // Completing the key hides the instructions and starts Timer1.
        QVERIFY(window.lblInstructions->isHidden());
        QVERIFY(window.Timer1->isActive());
    }

    // Reuses the key rows, so each key is also run as a task.
    void keyNarration_data() { keyWindows_data(); }

    void keyNarration()
    {
        QFETCH(int, index);
        const Key& key = keys()[index];
        QStringList played;
        // Runs once runKeyTask has entered its modal loop and closes that window, which makes the
        // task end as Cancelled.
        QTimer::singleShot(0, [] {
            if (QWidget* window = QApplication::activeModalWidget())
                window->close();
        });
        // Records every sound name asked for; the second callback does nothing.
        const MemoryAudio audio{[&](const QString& name) { played << name; }, [] {}};
        QCOMPARE(runKeyTask(key.taskType, nullptr, audio), MemoryOutcome::Cancelled);
        // Opening the key plays one sound, its own; the subject and complete keys share "ss-key".
        QCOMPARE(played, QStringList{key.sound});
    }

    void groupWindows_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < groups().size(); ++i)
            QTest::newRow(groups()[i].caption) << i;
    }

    // The words stand in their columns in the order typed here, and typed back in that order
    // they complete the window; a wrong word is reported under the window's error caption.
    void groupWindows()
    {
        QFETCH(int, index);
        const Group& group = groups()[index];
        // The columns typed here, and the same words flattened in reading order.
        const QList<QStringList> columns = columnsOf(group.words);
        QStringList words;
        for (const QStringList& column : columns)
            words += column;
        // Collects message box requests so that they can be counted and read.
        platform::MessageRecorder messages;
        TfGroup window(*groupMember(group.taskType), [](const QString&) {});
        window.show();
        window.activateWindow();
        // typeAndTab is given no widget, so the window must be active for its keystrokes to reach
        // the fields.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.objectName(), QString(group.window));
        QCOMPARE(window.windowTitle(), QString(group.caption));
        QCOMPARE(window.size(), group.clientSize);
        QCOMPARE(bool(window.windowFlags() & Qt::WindowMaximizeButtonHint), group.minMaxButtons);
        QCOMPARE(bool(window.windowFlags() & Qt::WindowMinimizeButtonHint), group.minMaxButtons);

        QStringList shown;
        QList<int> columnSizes;
        // Rebuilds the columns from the labels' x positions: a new column starts whenever a
        // label's x differs from the one before. For the determiner group this gives 3, 4, 6, 5,
        // 3.
        for (size_t i = 0; i < window.p.size(); ++i) {
            shown << window.p[i]->text();
            if (i == 0 || window.p[i]->x() != window.p[i - 1]->x())
                columnSizes << 0;
            ++columnSizes.last();
        }
        QCOMPARE(shown, words);
        QList<int> expectedSizes;
        for (const QStringList& column : columns)
            expectedSizes << int(column.size());
        QCOMPARE(columnSizes, expectedSizes);
        QCOMPARE(int(window.edit.size()), int(words.size()));
        for (QLineEdit* field : window.edit)
            QCOMPARE(field->maxLength(), group.fieldLength);

        // A word outside the list raises one message under the group's own error caption.
        memorytest::memoriseAll(window);
        memorytest::typeAndTab("xyz");
        QCOMPARE(messages.requests().size(), 1);
        QCOMPARE(messages.requests().first().caption, QString(group.errorCaption));
        QCOMPARE(messages.requests().first().text,
                 QString("The word entered is either invalid or in the wrong order"));
        // The first field is emptied before the whole list is typed again in order.
        window.edit[0]->clear();
        for (const QString& word : words)
            memorytest::typeAndTab(word);
        memorytest::click(window.btnNext);
        // Still one request: the correct words and Next raise no further message, and the dialog
        // is accepted.
        QCOMPARE(messages.requests().size(), 1);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(MemoryDataTest)

#include "test_memory_data.moc"
