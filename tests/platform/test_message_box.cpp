// The message box a person sees: its text with its line breaks, its caption, its answer.

#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class MessageBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void carriageReturnsBreakLines()
    {
        QString shownText;
        QString shownCaption;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownText = box->text();
            shownCaption = box->windowTitle();
            box->button(QMessageBox::No)->click();
        });
        const QMessageBox::StandardButton answer = platform::showMessage(
            nullptr, "Reveal Answers", "one\rtwo\r\rthree\r\nfour", platform::MessageIcon::Question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        QCOMPARE(answer, QMessageBox::No);
        QCOMPARE(shownCaption, QString("Reveal Answers"));
        QCOMPARE(shownText, QString("one\ntwo\n\nthree\nfour"));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "test_message_box.moc"
