// Enter and Escape in every window of the program, pressed wherever the window puts the focus
// when it opens: Enter presses the window's default button, Escape closes it as Cancel does.

#include "app/ProgramDialogs.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"
#include "platform/MessageBox.h"

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

QList<QPushButton*> shownButtons(QWidget* window)
{
    QList<QPushButton*> buttons;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisible() && button->window() == window)
            buttons << button;
    return buttons;
}

// Opens the window as the program does and waits until it has the keyboard.
bool open(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Closes, as Cancel would, any window that a pressed button opens over `window`.
class CloseWindowsOpenedOver
{
public:
    explicit CloseWindowsOpenedOver(QWidget* window)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [window] {
            auto* opened = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (opened && opened != window)
                opened->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

QWidget* keyTarget(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
}

} // namespace

class DialogKeysTest : public QObject
{
    Q_OBJECT

    ProgramDialogs dialogs;
    // A button may answer with a message box (an empty form): it is recorded, not shown.
    platform::MessageRecorder messages;

private Q_SLOTS:
    void initTestCase() { dialogs.create(); }

    void enterPressesTheDefaultButton_data() { dialogs.addRows(); }
    void enterPressesTheDefaultButton()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> shown = dialogs.make(window);
        QVERIFY(open(shown.get()));
        const QList<QPushButton*> buttons = shownButtons(shown.get());
        if (buttons.isEmpty())
            QSKIP("no buttons: Enter belongs to the control with the focus");
        QList<QPushButton*> defaults;
        std::copy_if(buttons.cbegin(), buttons.cend(), std::back_inserter(defaults),
                     [](QPushButton* button) { return button->isDefault(); });
        QCOMPARE(defaults.size(), 1);
        QSignalSpy pressed(defaults.first(), &QPushButton::pressed);
        CloseWindowsOpenedOver closer(shown.get());
        QTest::keyClick(keyTarget(shown.get()), Qt::Key_Return);
        // A default button that cannot act yet (nothing to export) is not pressed.
        const int expected = defaults.first()->isEnabled() ? 1 : 0;
        QVERIFY2(pressed.count() == expected,
                 qPrintable(
                     QStringLiteral("Enter in %1 pressed %2 %3 times, not %4")
                         .arg(keyTarget(shown.get())->objectName(), defaults.first()->objectName())
                         .arg(pressed.count())
                         .arg(expected)));
    }

    void escapeCloses_data() { dialogs.addRows(); }
    void escapeCloses()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> shown = dialogs.make(window);
        QVERIFY(open(shown.get()));
        QTest::keyClick(keyTarget(shown.get()), Qt::Key_Escape);
        QTRY_VERIFY(!shown->isVisible());
        if (auto* dialog = qobject_cast<QDialog*>(shown.get()))
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, DialogKeysTest)

#include "test_dialog_keys.moc"
