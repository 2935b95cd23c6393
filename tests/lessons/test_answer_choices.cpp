// The answers of a question as a person meets them: long texts wrap instead of being cut
// off, and a click on a text chooses its answer.

#include "lessons/AnswerChoices.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

// Shows real widgets on screen, which is why the file uses QTEST_MAIN (with an application object)
// rather than the appless form.
class AnswerChoicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A 320 px wide widget must keep the long answer inside its width and at least three lines
    // tall, which proves the text wrapped rather than being clipped.
    void longAnswersWrapOntoSeveralLines()
    {
        TAnswerChoices choices;
        const QString longAnswer =
            "A group of words that begins with a capital letter, ends with a punctuation mark "
            "and expresses a complete thought, with a subject and a predicate";
        choices.setChoices({"Short", longAnswer});
        choices.resize(320, 400);
        choices.show();
        // Geometry is only final once the window is exposed, so sizes are measured after this
        // wait.
        QVERIFY(QTest::qWaitForWindowExposed(&choices));
        QLabel* label = nullptr;
        for (QLabel* candidate : choices.findChildren<QLabel*>())
            if (candidate->text() == longAnswer)
                label = candidate;
        QVERIFY(label);
        QVERIFY(label->geometry().right() <= choices.width());
        const int lineHeight = label->fontMetrics().lineSpacing();
        QVERIFY2(label->height() >= 3 * lineHeight,
                 qPrintable(
                     QString("label %1 px high, line %2 px").arg(label->height()).arg(lineHeight)));
    }

    void clickingATextChoosesItsAnswer()
    {
        TAnswerChoices choices;
        choices.setChoices({"Paris", "London", "Rome"});
        choices.resize(300, 200);
        choices.show();
        QVERIFY(QTest::qWaitForWindowExposed(&choices));
        // The index is -1 before anything is chosen.
        QCOMPARE(choices.itemIndex(), -1);
        QLabel* london = nullptr;
        for (QLabel* candidate : choices.findChildren<QLabel*>())
            if (candidate->text() == "London")
                london = candidate;
        QVERIFY(london);
        // A click on the text label, not only on its radio button, must choose answer 1.
        QTest::mouseClick(london, Qt::LeftButton);
        QCOMPARE(choices.itemIndex(), 1);
        QTest::mouseClick(choices.button(2), Qt::LeftButton);
        QCOMPARE(choices.itemIndex(), 2);
        // Choosing button 2 clears button 1, so the choice is exclusive.
        QVERIFY(!choices.button(1)->isChecked());

        // New choices start with none chosen.
        choices.setChoices({"a", "b"});
        QCOMPARE(choices.count(), 2);
        QCOMPARE(choices.itemIndex(), -1);
    }
};

QTEST_MAIN(AnswerChoicesTest)
#include "test_answer_choices.moc"
