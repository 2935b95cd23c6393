// The memory group windows as a student uses them: words memorised in order, then typed
// back with every kind of slip, the focus rules, Next, Review and Back, Cancel and close.

#include "GroupDriver.h"
#include "memory/EntryController.h"
#include "memory/MemoryTasks.h"
#include "platform/MessageBox.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace memory;
using namespace memorytest;

namespace {

// Reads the Window role of the panel's palette, which is how the tests tell TfGroup's white, aqua
// and yellow panel states apart.
QColor background(const QWidget* panel)
{
    return panel->palette().color(QPalette::Window);
}

} // namespace

// QtTest calls init before each test function and cleanup after it. Each test therefore starts
// with a fresh message recorder, an empty sound list and no window, and open builds the window the
// test needs.
class GroupWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<platform::MessageRecorder> messages;
    // cleanup resets this before the recorder, so a window never outlives the recorder created for
    // its test.
    std::unique_ptr<TfGroup> window;
    // Filled by the window's sound callback in the order the sounds are asked for, and emptied by
    // init.
    QStringList sounds;

    // The member's window shown and active, optionally with every word memorised.
    void open(int taskType, bool memorised = true)
    {
        // The window plays sounds through this lambda, so a test can compare the exact sequence of
        // names without any audio.
        window = std::make_unique<TfGroup>(*groupMember(taskType),
                                           [this](const QString& name) { sounds << name; });
        window->show();
        // Key clicks and focus checks only reach an active window, so activation is awaited before
        // any word is memorised.
        window->activateWindow();
        // A failing QVERIFY here only returns from open; the failure is still recorded, but the
        // calling test goes on with an inactive window.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        if (memorised)
            memoriseAll(*window);
    }

    // Returns null when the focus is on a button or a panel, so a comparison against a field then
    // fails instead of crashing.
    QLineEdit* focusedField() const
    {
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    // Each recorded message becomes "caption: text", the same shape the data rows use for their
    // expected message.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& request : messages->requests())
            texts << request.caption + ": " + request.text;
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        messages = std::make_unique<platform::MessageRecorder>();
        sounds.clear();
    }
    void cleanup()
    {
        window.reset();
        messages.reset();
    }

    // One row per group member, named by its caption, so every member's window goes through the
    // same checks.
    void memorisingMovesTheWordsUpInOrder_data()
    {
        QTest::addColumn<int>("taskType");
        for (const GroupMember& member : groupMembers())
            QTest::newRow(qPrintable(member.caption)) << member.taskType;
    }

    void memorisingMovesTheWordsUpInOrder()
    {
        QFETCH(int, taskType);
        open(taskType, false);
        const GroupMember& member = *groupMember(taskType);
        const QStringList words = member.words();
        QCOMPARE(window->windowTitle(), member.caption);
        QCOMPARE(window->size(), member.clientSize);
        // Memorising happens on the review tab, so the window must open there.
        QCOMPARE(window->PageControl->currentWidget(), window->tabReview);
        // Only the first sound has been asked for on opening; the second follows the last word
        // moving up.
        QCOMPARE(sounds, QStringList({"memgrp1"}));
        // There is one lower panel p per word, and the same index addresses its upper panel d and
        // its field edit.
        QCOMPARE(int(window->p.size()), int(words.size()));
        for (int i = 0; i < int(words.size()); ++i) {
            QCOMPARE(window->p[size_t(i)]->text(), words[i]);
            QCOMPARE(window->edit[size_t(i)]->maxLength(), member.fieldLength);
            // A word longer than maxLength could never be typed back whole, so each word must fit
            // its field.
            QVERIFY(words[i].size() <= member.fieldLength);
            // Each upper panel stands straight above its lower one.
            QCOMPARE(window->d[size_t(i)]->x(), window->p[size_t(i)]->x());
            QVERIFY(window->d[size_t(i)]->geometry().bottom() < window->p[size_t(i)]->y());
            // A tolerance of one pixel allows for the rounding of centres on odd widths.
            QVERIFY(qAbs(window->edit[size_t(i)]->geometry().center().x() -
                         window->p[size_t(i)]->geometry().center().x()) <= 1);
            QVERIFY(window->rect().contains(window->edit[size_t(i)]->geometry()));
        }
        // The columns hold the member's words, top to bottom, left to right.
        int word = 0;
        for (const QStringList& column : member.columns) {
            for (int row = 0; row < column.size(); ++row, ++word) {
                // word - row is the index of the column's first word. For two columns of five,
                // word 7 (row 2) is compared with word 5, and word 5 (row 0) must lie right of
                // word 4.
                QCOMPARE(window->p[size_t(word)]->x(), window->p[size_t(word - row)]->x());
                if (row == 0 && word > 0)
                    QVERIFY(window->p[size_t(word)]->x() > window->p[size_t(word - 1)]->x());
            }
        }

        for (int i = 0; i < int(words.size()); ++i) {
            ClickLabel* current = window->p[size_t(i)];
            QVERIFY(current->isEnabled());
            QCOMPARE(background(current), TfGroup::panelWhite);
            QCOMPARE(window->d[size_t(i)]->text(), QString());
            // Only the white panel reacts.
            if (i + 1 < int(words.size())) {
                // The panel after the waiting one starts disabled and aqua, so the early click
                // below must leave the order unchanged.
                QVERIFY(!window->p[size_t(i + 1)]->isEnabled());
                QCOMPARE(background(window->p[size_t(i + 1)]), TfGroup::panelAqua);
                QTest::mouseClick(window->p[size_t(i + 1)], Qt::LeftButton);
                // nextWord stays at i + 1 while panel i is still waiting, which shows the early
                // click moved nothing.
                QCOMPARE(window->nextWord(), i + 1);
            }
            // Clicking the white panel copies its word into the upper panel in yellow. The lower
            // panel is emptied, disabled and turned aqua.
            QTest::mouseClick(current, Qt::LeftButton);
            QCOMPARE(window->d[size_t(i)]->text(), words[i]);
            QCOMPARE(background(window->d[size_t(i)]), TfGroup::panelYellow);
            QCOMPARE(current->text(), QString());
            QVERIFY(!current->isEnabled());
            QCOMPARE(background(current), TfGroup::panelAqua);
        }
        // Moving up the last word switches to the input tab, hides the instruction, asks for the
        // second sound and puts the focus in the first field.
        QCOMPARE(window->PageControl->currentWidget(), window->tabInput);
        QVERIFY(window->lblInst->isHidden());
        QCOMPARE(sounds, QStringList({"memgrp1", "memgrp2"}));
        QCOMPARE(QApplication::focusWidget(), window->edit[0]);
        // Next stays disabled until the last field holds non-blank text.
        QVERIFY(!window->btnNext->isEnabled());
        QVERIFY(messages->requests().isEmpty());
    }

    // The same from the keyboard: the waiting word has the focus and Space moves it up,
    // each word named as a screen reader reads it.
    void memorisingFromTheKeyboard_data() { memorisingMovesTheWordsUpInOrder_data(); }
    void memorisingFromTheKeyboard()
    {
        QFETCH(int, taskType);
        open(taskType, false);
        const QStringList words = groupMember(taskType)->words();
        for (int i = 0; i < int(words.size()); ++i) {
            QWidget* focused = QApplication::focusWidget();
            // The waiting panel takes the focus by itself, so a keyboard user never needs Tab to
            // reach it.
            QCOMPARE(focused, static_cast<QWidget*>(window->p[size_t(i)]));
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(focused);
            QCOMPARE(read->text(QAccessible::Name), words[i]);
            // Screen readers must announce each panel by its word, as a button.
            QCOMPARE(read->role(), QAccessible::Button);
            // Odd words use Return and even ones Space, so both keys are shown to move a word up.
            QTest::keyClick(focused, i % 2 ? Qt::Key_Return : Qt::Key_Space);
            QCOMPARE(window->d[size_t(i)]->text(), words[i]);
        }
        QCOMPARE(window->PageControl->currentWidget(), window->tabInput);
        QCOMPARE(QApplication::focusWidget(), window->edit[0]);
    }

    void eachFieldTakesItsOwnWord_data()
    {
        QTest::addColumn<int>("taskType");
        // Fields count from 1 here, so field - 1 is the index into edit and the member's words.
        QTest::addColumn<int>("field"); // the words before it are typed right first
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message"); // empty when the word is taken
        const QString wrong = "The word entered is either invalid or in the wrong order";
        const QString missing = "The word must be entered before you can continue";
        // The check ignores letter case, while the field shows what was typed in upper case.
        QTest::newRow("lower case") << 7 << 3 << "the"
                                    << "THE"
                                    << "";
        QTest::newRow("mixed case") << 7 << 3 << "The"
                                    << "THE"
                                    << "";
        // The blanks around the word stay in the field but do not count against it.
        QTest::newRow("blanks around") << 7 << 3 << "  the "
                                       << "  THE "
                                       << "";
        QTest::newRow("another word") << 7 << 3 << "a"
                                      << "A"
                                      << "Determinder Keyword Error: " + wrong;
        // "an" may be a valid word elsewhere, but in field 1 it is rejected, because each field
        // takes only its own word.
        QTest::newRow("the next word") << 7 << 1 << "an"
                                       << "AN"
                                       << "Determinder Keyword Error: " + wrong;
        // An empty or blank-only field gives the "must be entered" text rather than the "wrong
        // order" one.
        QTest::newRow("empty") << 7 << 2 << ""
                               << ""
                               << "Determinder Keyword Error: " + missing;
        QTest::newRow("blanks only") << 7 << 2 << "   "
                                     << "   "
                                     << "Determinder Keyword Error: " + missing;
        // The same word is accepted at 15 and at 20, but not at 16, so each field is judged by its
        // position alone.
        QTest::newRow("your as word 15") << 7 << 15 << "your"
                                         << "YOUR"
                                         << "";
        QTest::newRow("your as word 20") << 7 << 20 << "your"
                                         << "YOUR"
                                         << "";
        QTest::newRow("your in the place of his") << 7 << 16 << "your"
                                                  << "YOUR"
                                                  << "Determinder Keyword Error: " + wrong;
        QTest::newRow("next to") << 11 << 10 << "next to"
                                 << "NEXT TO"
                                 << "";
        // Blanks inside a phrase do count: a doubled blank makes "next to" wrong.
        QTest::newRow("next to with two blanks") << 11 << 10 << "next  to"
                                                 << "NEXT  TO"
                                                 << "Prepositional Phrase Keyword Error: " + wrong;
        QTest::newRow("a longer phrase") << 12 << 10 << "according to"
                                         << "ACCORDING TO"
                                         << "";
        QTest::newRow("a phrase of three") << 14 << 15 << "In Order That"
                                           << "IN ORDER THAT"
                                           << "";
        // The field keeps only its first ten characters, so "whoeverthen" becomes "WHOEVERTHE",
        // and that truncated word is rejected.
        QTest::newRow("longer than the field") << 13 << 1 << "whoeverthen"
                                               << "WHOEVERTHE"
                                               << "Relative Pronoun Keyword Error: " + wrong;
    }

    // Judged by position, without regard to letter case or the blanks around the word.
    void eachFieldTakesItsOwnWord()
    {
        QFETCH(int, taskType);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        open(taskType);
        // After the correct words before it, the focus must already be in the field under test.
        typeWords(*window, field - 1);
        QVERIFY(messages->requests().isEmpty());
        QLineEdit* expected = window->edit[size_t(field - 1)];
        QCOMPARE(focusedField(), expected);
        type(typed);
        QCOMPARE(expected->text(), shown);
        // Leaving the field with Tab is what makes the window check the word.
        press(Qt::Key_Tab);
        if (message.isEmpty()) {
            QVERIFY(messages->requests().isEmpty());
            // Because field counts from 1, edit[field] is the field after the one under test; both
            // the focus and the active field move there.
            QCOMPARE(focusedField(), window->edit[size_t(field)]);
            QCOMPARE(window->activeField(), window->edit[size_t(field)]);
        } else {
            QCOMPARE(messageTexts(), QStringList({message}));
            QCOMPARE(messages->requests().first().icon, platform::MessageIcon::Error);
            // The focus stays, with the text, and the student may try again.
            QCOMPARE(focusedField(), expected);
            QCOMPARE(expected->text(), shown);
            // After the correct word is typed, no second message appears, so the count stays at
            // one.
            expected->clear();
            typeAndTab(window->member().words()[field - 1]);
            QCOMPARE(messages->requests().size(), 1);
            QCOMPARE(focusedField(), window->edit[size_t(field)]);
        }
    }

    // A click or Tab into any other field lands in the active one; once every word is right,
    // entering a field moves on to Review.
    void theFocusGoesToTheActiveField()
    {
        open(13);
        typeAndTab("who");
        QCOMPARE(focusedField(), window->edit[1]);
        // A click into a later field while the active one is empty is refused with a message, and
        // the focus returns.
        click(window->edit[6]);
        QCOMPARE(focusedField(), window->edit[1]);
        QCOMPARE(messageTexts(),
                 QStringList({"Relative Pronoun Keyword Error: The word must be entered before "
                              "you can continue"}));
        // The recorder is cleared so the checks below count only new messages.
        messages->clear();
        type("whoever");
        // Once the active field has text, the click checks it and moves the focus to the next
        // field, not to the one clicked.
        click(window->edit[6]); // a later field: the word is checked, the focus moves on
        QVERIFY(messages->requests().isEmpty());
        QCOMPARE(focusedField(), window->edit[2]);
        type("whom");
        // Backtab after "whom" is checked like Tab and lands in the next field, not the finished
        // one behind.
        press(Qt::Key_Backtab); // back into a finished field
        QCOMPARE(focusedField(), window->edit[3]);
        click(window->edit[0]);
        // Clicking back into field 1 from the empty fourth field gives one message and keeps the
        // focus there.
        QCOMPARE(messages->requests().size(), 1); // edit4 was left empty
        QCOMPARE(focusedField(), window->edit[3]);
        messages->clear();
        const QStringList words = window->member().words();
        // Fields 1 to 3 are already right, so typing goes on from index 3.
        for (int i = 3; i < words.size(); ++i)
            typeAndTab(words[i]);
        // Tab from the last field goes to Review without a check; Next checks it.
        QCOMPARE(QApplication::focusWidget(), window->btnReview);
        // The last field stays active even though the focus has left it, which is what lets Next
        // check it.
        QCOMPARE(window->activeField(), window->edit.back());
        click(window->btnNext);
        QVERIFY(messages->requests().isEmpty());
        QCOMPARE(window->result(), int(QDialog::Accepted));
    }

    void nextNeedsTheLastWord()
    {
        open(13);
        // Type 13 has ten fields, so nine typed words leave the last field active and empty.
        typeWords(*window, 9);
        QVERIFY(!window->btnNext->isEnabled());
        // Blanks alone do not enable Next; it needs visible text.
        type("   ");
        QVERIFY(!window->btnNext->isEnabled());
        window->edit.back()->clear();
        type("this");
        QVERIFY(window->btnNext->isEnabled());
        // Clearing by code disables Next again, just as typing does.
        window->edit.back()->setText(QString());
        QVERIFY(!window->btnNext->isEnabled());
        type("this");
        // A wrong last word keeps the window open, whichever way Next is reached.
        click(window->btnNext);
        QCOMPARE(messages->requests().size(), 1);
        QVERIFY(window->isVisible());
        QCOMPARE(focusedField(), window->edit.back());
        // Return in the last field reaches Next as well, and the wrong word is reported a second
        // time.
        press(Qt::Key_Return);
        QCOMPARE(messages->requests().size(), 2);
        QVERIFY(window->isVisible());
        // Selecting the text first makes the next typing replace the wrong word rather than add to
        // it.
        window->edit.back()->selectAll();
        type("that");
        click(window->btnNext);
        QCOMPARE(messages->requests().size(), 2);
        // A right last word accepts the dialog and hides it, with no new message.
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QVERIFY(!window->isVisible());
    }

    // Review and Back: the list in yellow, the typed words and the active field kept; a
    // wrong word in the active field is not checked on the way.
    void reviewAndBackKeepWhatWasTyped()
    {
        open(9);
        typeWords(*window, 3);
        type("wrong");
        // Review does not check the wrong word in the active field, so no message is recorded.
        click(window->btnReview);
        QVERIFY(messages->requests().isEmpty());
        QCOMPARE(window->PageControl->currentWidget(), window->tabReview);
        QVERIFY(!window->btnInput->isHidden());
        QVERIFY(window->lblInst->isHidden());
        const QStringList words = window->member().words();
        // Review shows every word in its upper panel, however far the typing has got.
        for (int i = 0; i < words.size(); ++i) {
            QCOMPARE(window->d[size_t(i)]->text(), words[i]);
            QCOMPARE(background(window->d[size_t(i)]), TfGroup::panelYellow);
            QCOMPARE(window->p[size_t(i)]->text(), QString());
        }
        click(window->btnInput);
        QCOMPARE(window->PageControl->currentWidget(), window->tabInput);
        // Going back keeps each field's upper-case text, the wrong word included, along with the
        // active field.
        QCOMPARE(window->edit[0]->text(), QString("AM"));
        QCOMPARE(window->edit[2]->text(), QString("ARE"));
        QCOMPARE(window->edit[3]->text(), QString("WRONG"));
        QCOMPARE(focusedField(), window->edit[3]);
        QCOMPARE(window->activeField(), window->edit[3]);
        // The wrong word is checked as soon as the student tabs out after returning.
        press(Qt::Key_Tab);
        QCOMPARE(messages->requests().size(), 1);
    }

    void leavingTheWindowRecordsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("memorised");
        QTest::newRow("close box while memorising") << "close" << false;
        QTest::newRow("close box while typing") << "close" << true;
        QTest::newRow("Cancel with a wrong word") << "cancel" << true;
        QTest::newRow("Esc") << "escape" << true;
        QTest::newRow("Next") << "next" << true;
    }

    void leavingTheWindowRecordsNothing()
    {
        QFETCH(QString, how);
        QFETCH(bool, memorised);
        QStringList played;
        // runGroupTask runs the window modally and returns only when it closes. The steps
        // therefore run from a one-shot timer that fires inside that modal loop, which is also why
        // capturing by reference holds.
        QTimer::singleShot(100, [&] {
            auto* shown = qobject_cast<TfGroup*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            // Task type 13 must open the window with this object name.
            QCOMPARE(shown->objectName(), QString("fGroupRelPronoun"));
            shown->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(shown));
            if (memorised)
                memoriseAll(*shown);
            if (how == "next") {
                // Ten words fill every field of this window, so Next finishes the task.
                typeWords(*shown, 10);
                click(shown->btnNext);
                return;
            }
            if (memorised) {
                typeWords(*shown, 2);
                type("wrong");
            }
            if (how == "close")
                shown->close();
            else if (how == "cancel")
                click(shown->btnCancel);
            else
                press(Qt::Key_Escape);
        });
        // Only the first callback is set; the second member is left empty.
        const MemoryAudio audio{[&](const QString& name) { played << name; }, {}};
        const MemoryOutcome outcome = runGroupTask(13, nullptr, audio);
        // Next is the only way to leave that gives Finished; every other way gives Cancelled.
        QCOMPARE(outcome, how == "next" ? MemoryOutcome::Finished : MemoryOutcome::Cancelled);
        QVERIFY(messages->requests().isEmpty());
        // In every case, including closing while still memorising, the first sound has already
        // been asked for.
        QCOMPARE(played.first(), QString("memgrp1"));
    }

    // For these types runGroupTask reports NoWindow, and the empty braces give it no audio
    // callbacks.
    void otherTaskTypesHaveNoGroupWindow()
    {
        for (int type : {0, 1, 3, 6, 15})
            QCOMPARE(runGroupTask(type, nullptr, {}), MemoryOutcome::NoWindow);
    }
};

QTEST_MAIN(GroupWindowTest)

#include "test_group_window.moc"
