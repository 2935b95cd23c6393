// Every window and every page of the main window as a screen-reader user meets it: each control
// Tab stops at has a name to be announced by, Tab goes through them in reading order, the
// answers of a question read their whole text, and the response to an answer is announced.

#include "LessonPages.h"
#include "WidgetWalk.h"
#include "app/ProgramDialogs.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "lessons/AnswerChoices.h"
#include "lessons/LessonEngine.h"
#include "lessons/QuestionPage.h"
#include "lessons/ResponsePanel.h"
#include "memory/GroupMembers.h"
#include "memory/GroupWindow.h"

#include <QRadioButton>

namespace {

// What a screen reader is told of a widget each time it paints: its role and its name.
class PaintedAs : public QObject
{
public:
    explicit PaintedAs(QWidget* widget) { widget->installEventFilter(this); }

    QList<QPair<QAccessible::Role, QString>> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(watched))
                seen << qMakePair(face->role(), face->text(QAccessible::Name));
        return false;
    }
};

// Names and Tab order of a shown window, both reported at once.
void checkWalk(QWidget* window)
{
    const QStringList unnamed = walk::unnamedControls(window);
    const QStringList breaks = walk::tabOrderBreaks(window);
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(QStringLiteral("without an accessible name: ") + unnamed.join(", ")));
    QVERIFY2(breaks.isEmpty(), qPrintable(QStringLiteral("Tab goes against the reading order: ") +
                                          breaks.join("; ")));
}

} // namespace

class AccessibleNamesTest : public QObject
{
    Q_OBJECT

    ProgramDialogs dialogs;
    std::unique_ptr<LessonPages> pages;

private Q_SLOTS:
    void initTestCase()
    {
        dialogs.create();
        pages = std::make_unique<LessonPages>();
        QVERIFY(pages->start());
    }

    void cleanupTestCase() { pages.reset(); }

    void dialogIsNamedAndReadInOrder_data() { dialogs.addRows(); }
    void dialogIsNamedAndReadInOrder()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> shown = dialogs.make(window);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        checkWalk(shown.get());
    }

    // A memory group's second page, where the student types the words back in order.
    void groupTypingPageIsNamedAndReadInOrder_data()
    {
        QTest::addColumn<int>("group");
        for (int i = 0; i < int(memory::groupMembers().size()); ++i)
            QTest::newRow(qPrintable(memory::groupMembers()[size_t(i)].windowName)) << i;
    }
    void groupTypingPageIsNamedAndReadInOrder()
    {
        QFETCH(int, group);
        memory::TfGroup window(memory::groupMembers()[size_t(group)], [](const QString&) {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.PageControl->setCurrentWidget(window.tabInput);
        checkWalk(&window);
    }

    void pageIsNamedAndReadInOrder_data() { LessonPages::addRows(); }
    void pageIsNamedAndReadInOrder()
    {
        QFETCH(QString, page);
        QVERIFY(pages->show(page));
        checkWalk(&pages->main());
    }

    void answersReadTheirWholeText()
    {
        QVERIFY(pages->show(QStringLiteral("question")));
        const QStringList choices = pages->main().engine().question().answers.choices;
        TAnswerChoices* shown = pages->main().questionPage()->radioQA;
        QVERIFY(!choices.isEmpty());
        QCOMPARE(shown->count(), choices.size());
        for (int number = 0; number < choices.size(); ++number)
            QCOMPARE(walk::accessibleName(shown->button(number)), choices.at(number));
    }

    // The right answer's response shows for a moment where the answers stood, as an alert
    // that a screen reader speaks as it appears (a wrong answer's comes in a message box).
    // Offscreen there is no accessibility bus to carry the event itself; the screen-reader
    // test hears it.
    void responseShowsAsAnAlert()
    {
        QVERIFY(pages->show(QStringLiteral("question")));
        const lessons::QuestionContent question = pages->main().engine().question();
        QVERIFY(!question.correctResponse.isEmpty());
        TResponsePanel* panel = pages->main().questionPage()->panelQA;
        PaintedAs painted(panel);
        pages->main().questionPage()->radioQA->setItemIndex(question.answers.correct);
        pages->main().btnQANext->click();
        const auto alert = qMakePair(QAccessible::AlertMessage, question.correctResponse);
        QVERIFY2(painted.seen.contains(alert),
                 qPrintable(QStringLiteral("painted %1 times, never as an alert saying \"%2\"")
                                .arg(painted.seen.size())
                                .arg(question.correctResponse)));
        // Once the next entry shows, the panel is the answers' frame again.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(face->role() != QAccessible::AlertMessage);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Response"));
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, AccessibleNamesTest)

#include "test_accessible_names.moc"
