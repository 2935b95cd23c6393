// The memory key windows as a student uses them: labels clicked in and out of order, the
// total key's phases, the closing wait, and the task run with its narration.

#include "memory/ClickLabel.h"
#include "memory/KeyWindow.h"
#include "memory/MemoryTasks.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace memory;

namespace {

// Names of the covers that some label or phase removes; the others stay for good.
QStringList removableCovers(const KeyMember& member)
{
    QStringList names;
    for (const KeyLabel& label : member.labels)
        names += label.covers;
    for (const auto& phase : member.phaseStarts)
        names << phase.second;
    return names;
}

// Clicks the labels of a key window in order once it is up.
void answerAllWhenShown(const QString& windowName, std::function<void(TfKey&)> afterwards = {})
{
    QTimer::singleShot(100, [windowName, afterwards] {
        auto* window = qobject_cast<TfKey*>(QApplication::activeModalWidget());
        QVERIFY(window);
        QCOMPARE(window->objectName(), windowName);
        for (const KeyLabel& label : window->member().labels)
            QTest::mouseClick(window->questionLabel(label.name), Qt::LeftButton);
        if (afterwards)
            afterwards(*window);
    });
}

struct AudioLog
{
    QStringList calls;
    bool windowUpAtPlay = true;
    MemoryAudio audio()
    {
        return {[this](const QString& name) {
                    calls << "play " + name;
                    windowUpAtPlay = QApplication::activeModalWidget() != nullptr;
                },
                [this] { calls << "stop"; }};
    }
};

} // namespace

class KeyWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelsAreAnsweredInOrder_data()
    {
        QTest::addColumn<int>("taskType");
        QTest::newRow("simple subject") << 3;
        QTest::newRow("adjective") << 4;
        QTest::newRow("adverb") << 5;
        QTest::newRow("total") << 6;
    }

    // Each label waits for the one before it in its phase; answering it removes it and its
    // covers, and nothing else. The total key brings each phase's labels in turn.
    void labelsAreAnsweredInOrder()
    {
        QFETCH(int, taskType);
        const KeyMember& member = *keyMember(taskType);
        TfKey window(member);
        window.show();
        QCOMPARE(window.windowTitle(), member.caption);
        QCOMPARE(window.size(), QSize(521, 320));
        QCOMPARE(window.lblInstructions->text(), member.instruction);
        const QStringList removable = removableCovers(member);
        const auto coverShown = [&](const QString& name) {
            return !window.coverPanel(name)->isHidden();
        };

        const int count = int(member.labels.size());
        for (int i = 0; i < count; ++i) {
            const KeyLabel& label = member.labels[size_t(i)];
            ClickLabel* shown = window.questionLabel(label.name);
            // Answered labels are gone; those of later phases wait out of sight.
            for (int j = 0; j < count; ++j) {
                const KeyLabel& other = member.labels[size_t(j)];
                QCOMPARE(window.questionLabel(other.name)->isHidden(),
                         j < i || other.phase > label.phase);
            }
            QVERIFY(!shown->isHidden());
            QCOMPARE(shown->text(), label.caption);
            // The label after this one, clicked too early, does nothing.
            if (i + 1 < count && member.labels[size_t(i + 1)].phase == label.phase) {
                const KeyLabel& early = member.labels[size_t(i + 1)];
                QTest::mouseClick(window.questionLabel(early.name), Qt::LeftButton);
                QVERIFY(!window.questionLabel(early.name)->isHidden());
                for (const QString& cover : early.covers)
                    QVERIFY(coverShown(cover));
            }
            for (const QString& cover : label.covers)
                QVERIFY(coverShown(cover));
            QTest::mouseClick(shown, Qt::LeftButton);
            QVERIFY(shown->isHidden());
            for (const QString& cover : label.covers)
                QVERIFY(!coverShown(cover));
            // A new phase brings its instruction and its heading.
            const bool phaseEnds =
                i + 1 < count && member.labels[size_t(i + 1)].phase != label.phase;
            if (phaseEnds) {
                const auto& [instruction, heading] = member.phaseStarts[size_t(label.phase - 1)];
                QCOMPARE(window.lblInstructions->text(), instruction);
                QVERIFY(!coverShown(heading));
            }
            QCOMPARE(window.Timer1->isActive(), i + 1 == count);
            QCOMPARE(window.lblInstructions->isHidden(), i + 1 == count);
        }
        // The covers that belong to no label stay.
        for (const KeyCover& cover : member.covers)
            QCOMPARE(coverShown(cover.name), !removable.contains(cover.name));
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    // Without a mouse: the label to answer has the focus, Space answers it, and the picture
    // says in words what the key now shows.
    void aKeyFromTheKeyboard_data() { labelsAreAnsweredInOrder_data(); }
    void aKeyFromTheKeyboard()
    {
        QFETCH(int, taskType);
        const KeyMember& member = *keyMember(taskType);
        TfKey window(member);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList filled;
        for (const KeyLabel& label : member.labels) {
            QWidget* focused = QApplication::focusWidget();
            QCOMPARE(focused, static_cast<QWidget*>(window.questionLabel(label.name)));
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(focused);
            QCOMPARE(read->text(QAccessible::Name), label.caption);
            QVERIFY(read->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            QTest::keyClick(focused, Qt::Key_Space);
            QVERIFY(window.questionLabel(label.name)->isHidden());
            filled << label.caption;
            QCOMPARE(window.findChild<QLabel*>("Image1")->accessibleDescription(),
                     "Filled in: " + filled.join(", "));
        }
        QVERIFY(window.Timer1->isActive());
    }

    // The total key's phases, as the student reads them.
    void theTotalKeyChangesItsInstructionAtEachPhase()
    {
        TfKey window(*keyMember(6));
        window.show();
        for (const char* name : {"lblWho", "lblWhat", "lblDoes", "lblDid", "lblIs"})
            QTest::mouseClick(window.questionLabel(name), Qt::LeftButton);
        QVERIFY(window.questionLabel("lblWhatKind")->isHidden());
        QTest::mouseClick(window.questionLabel("lblWas"), Qt::LeftButton);
        QCOMPARE(window.lblInstructions->text(),
                 QString("Click on the 'Key' words to fill in the Memory Key.  Begin with the "
                         "question 'What Kind?'"));
        QVERIFY(!window.questionLabel("lblWhatKind")->isHidden());
        QVERIFY(window.questionLabel("lblWhere")->isHidden());
        QVERIFY(window.coverPanel("panelAdverb")->isVisible());
        for (const char* name : {"lblWhatKind", "lblHowMany", "lblWhichOne", "lblWhichColor"})
            QTest::mouseClick(window.questionLabel(name), Qt::LeftButton);
        QCOMPARE(window.lblInstructions->text(),
                 QString("Click on the 'Key' words to fill in the Memory Key.  Begin with the "
                         "question 'Where?'"));
        QVERIFY(!window.coverPanel("panelAdverb")->isVisible());
        QVERIFY(!window.questionLabel("lblWhere")->isHidden());
        QVERIFY(!window.Timer1->isActive());
    }

    // The task: narration before the window, full marks 2.5 s after the last label, the
    // narration stopped when the window has gone.
    void aCompletedKeyFinishesTheTask()
    {
        AudioLog log;
        QElapsedTimer sinceLastLabel;
        answerAllWhenShown("fKeyAdverb", [&](TfKey&) { sinceLastLabel.start(); });
        const MemoryOutcome outcome = runKeyTask(5, nullptr, log.audio());
        QCOMPARE(outcome, MemoryOutcome::Finished);
        const qint64 closedAfter = sinceLastLabel.elapsed();
        const QString when = QString("closed %1 ms after the last label").arg(closedAfter);
        QVERIFY2(closedAfter >= 2450, qPrintable(when));
        QVERIFY2(closedAfter < 8000, qPrintable(when)); // not held far past its 2.5 s
        QCOMPARE(log.calls, QStringList({"play adv-key", "stop"}));
        QVERIFY(!log.windowUpAtPlay);
    }

    void closingTheWindowCancelsTheTask_data()
    {
        QTest::addColumn<bool>("answerFirst");
        QTest::newRow("at the start") << false;
        QTest::newRow("during the wait after the last label") << true;
    }

    void closingTheWindowCancelsTheTask()
    {
        QFETCH(bool, answerFirst);
        AudioLog log;
        bool timerWasRunning = false;
        QTimer::singleShot(100, [&] {
            auto* window = qobject_cast<TfKey*>(QApplication::activeModalWidget());
            QVERIFY(window);
            if (answerFirst)
                for (const KeyLabel& label : window->member().labels)
                    QTest::mouseClick(window->questionLabel(label.name), Qt::LeftButton);
            timerWasRunning = window->Timer1->isActive();
            window->close(); // the close box
        });
        QCOMPARE(runKeyTask(3, nullptr, log.audio()), MemoryOutcome::Cancelled);
        QCOMPARE(timerWasRunning, answerFirst);
        QCOMPARE(log.calls, QStringList({"play ss-key", "stop"}));
    }

    void otherTaskTypesHaveNoKeyWindow()
    {
        AudioLog log;
        for (int type : {0, 2, 7, 14, 15})
            QCOMPARE(runKeyTask(type, nullptr, log.audio()), MemoryOutcome::NoWindow);
        QVERIFY(log.calls.isEmpty());
    }
};

QTEST_MAIN(KeyWindowTest)

#include "test_key_window.moc"
