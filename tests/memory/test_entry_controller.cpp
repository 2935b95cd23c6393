// The entry controller on a small window: which ways out of a field validate it, what a
// refusal does to the focus, and that it is reported once.

#include "memory/EntryController.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using memory::EntryController;

class EntryControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After typing into "first", the test clicks target. A validation result of 7 is reported as
    // "first 7", and the focus goes back to "first". A click on the special control skips
    // validation entirely: even "bad" leaves the focus on that button, and nothing is reported.
    void leavingAField_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("validations");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("accepted, to a field") << "second"
                                              << "ok" << 1 << "second" << QStringList();
        QTest::newRow("accepted, to a button") << "plain"
                                               << "ok" << 1 << "plain" << QStringList();
        QTest::newRow("refused, to a field") << "second"
                                             << "bad" << 1 << "first" << QStringList({"first 7"});
        QTest::newRow("refused, to a button") << "plain"
                                              << "bad" << 1 << "first" << QStringList({"first 7"});
        QTest::newRow("refused, to a special control") << "special"
                                                       << "bad" << 0 << "special" << QStringList();
    }

    void leavingAField()
    {
        QFETCH(QString, target);
        QFETCH(QString, typed);
        QFETCH(int, validations);
        QFETCH(QString, focusAfter);
        QFETCH(QStringList, errors);

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        for (const char* name : {"first", "second"}) {
            auto* field = new QLineEdit(&window);
            field->setObjectName(name);
            layout->addWidget(field);
        }
        for (const char* name : {"plain", "special"}) {
            auto* button = new QPushButton(QString::fromLatin1(name), &window);
            button->setObjectName(name);
            layout->addWidget(button);
        }
        EntryController controller(&window);
        int validated = 0;
        QStringList reported;
        QStringList entered;
        // A return of 0 accepts the field. Any other value is the code that onError receives, as
        // the "first 7" rows expect.
        controller.onUserValidation = [&](QLineEdit* field) -> quint16 {
            ++validated;
            return field->text() == "bad" ? 7 : 0;
        };
        controller.onError = [&](QLineEdit* field, quint16 code) {
            reported << field->objectName() + " " + QString::number(code);
        };
        // Only the button named "special" counts as a special control here.
        controller.onIsSpecialControl = [](QWidget* control) {
            return control->objectName() == "special";
        };
        controller.onEnter = [&](QLineEdit* field) { entered << field->objectName(); };
        auto* first = window.findChild<QLineEdit*>("first");
        controller.attach(first);
        controller.attach(window.findChild<QLineEdit*>("second"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The window is active at this point, so the focus arrives at once, and onEnter has
        // already run for "first" when the next line compares.
        first->setFocus();
        QCOMPARE(entered, QStringList({"first"}));
        QTest::keyClicks(first, typed);

        // The click moves the focus out of "first". processEvents lets any refusal run, which puts
        // the focus back, before the counts and the focus are compared.
        QTest::mouseClick(window.findChild<QWidget*>(target), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(validated, validations);
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        QCOMPARE(reported, errors);
        // Once the focus has settled, nothing more is reported.
        QCoreApplication::processEvents();
        QCOMPARE(reported, errors);
    }
};

QTEST_MAIN(EntryControllerTest)

#include "test_entry_controller.moc"
