// Every window of the program is wide enough for a window manager to show its whole title.

#include "ProgramDialogs.h"

#include "app/Application.h"
#include "config/IsolatedConfig.h"

#include <QFontMetrics>

class WindowTitlesTest : public QObject
{
    Q_OBJECT

    ProgramDialogs dialogs;

    // A title bar's needs: the title in a bold face, and room for the icon and three buttons.
    static int neededWidth(const QString& title)
    {
        QFont bold = QApplication::font();
        bold.setBold(true);
        return QFontMetrics(bold).horizontalAdvance(title) + 100;
    }

private Q_SLOTS:
    void initTestCase() { dialogs.create(); }

    void titleShowsInFull_data() { dialogs.addRows(); }

    void titleShowsInFull()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> shown = dialogs.make(window);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const QString title = shown->windowTitle();
        QVERIFY(!title.isEmpty());
        QVERIFY2(shown->width() >= neededWidth(title),
                 qPrintable(QString("\"%1\" needs %2 pixels, the window has %3")
                                .arg(title)
                                .arg(neededWidth(title))
                                .arg(shown->width())));
    }
};

SYNTAVO_ISOLATED_MAIN(SyntavoApplication, WindowTitlesTest)

#include "test_window_titles.moc"
