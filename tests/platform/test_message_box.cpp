// The message box a person sees: its text with its line breaks, its caption, its answer.

#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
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

    // A box's text may come from a workbook (a question's error response), the database or
    // the settings: markup in it is shown as written, and no picture it names is loaded.
    void markupIsShownAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("picture") << "<img src=\"PICTURE\">";
        QTest::newRow("bold") << "<b>Try again</b>";
        QTest::newRow("html document") << "<html><body><h1>Big</h1></body></html>";
        QTest::newRow("link") << "See <a href=\"file:///etc/passwd\">this</a>";
    }

    void markupIsShownAsWritten()
    {
        QFETCH(QString, text);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A picture far taller than a line: a label that loaded it would be that tall.
        const QString picture = folder.filePath("tall.png");
        QImage tall(40, 600, QImage::Format_RGB32);
        tall.fill(Qt::red);
        QVERIFY(tall.save(picture));
        text.replace("PICTURE", picture);

        QString readAloud;
        int height = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            QVERIFY(label);
            // What a screen reader reads is the text the box shows.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
            QVERIFY(accessible);
            readAloud = accessible->text(QAccessible::Name);
            height = label->sizeHint().height();
            box->button(QMessageBox::Ok)->click();
        });
        platform::showMessage(nullptr, "Incorrect Answer", text, platform::MessageIcon::Warning);
        QCOMPARE(readAloud, text);
        QVERIFY2(height < 200, qPrintable(QString::number(height)));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "test_message_box.moc"
