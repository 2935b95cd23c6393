// The pause that keeps a message in view: input is thrown away, painting and timers go on.

#include "platform/InputPause.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};
} // namespace

class InputPauseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inputIsIgnoredWhilePaintingGoesOn()
    {
        QWidget window;
        auto* button = new QPushButton("Cancel", &window);
        auto* canvas = new PaintCounter;
        canvas->setParent(&window);
        canvas->setGeometry(0, 40, 100, 100);
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });

        int paintsBefore = 0;
        int paintsDuring = 0;
        QTimer::singleShot(200, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_Space);
            paintsBefore = canvas->paints;
            canvas->update();
        });
        QTimer::singleShot(400, [&] { paintsDuring = canvas->paints; });
        QElapsedTimer clock;
        clock.start();
        platform::pauseIgnoringInput(600);
        QVERIFY(clock.elapsed() >= 600);
        QCOMPARE(clicks, 0);
        QVERIFY2(paintsDuring > paintsBefore, "the window did not repaint during the pause");

        // Afterwards the same input works again.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // An error box that opens during the pause can be answered, and the pause then ends; the
    // window under it still takes nothing.
    void aMessageBoxOpenedDuringThePauseTakesInput()
    {
        QWidget window;
        auto* button = new QPushButton("Cancel", &window);
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });

        bool boxClosedByKey = false;
        QPointer<QMessageBox> shown;
        QTimer::singleShot(100, [&] {
            QMessageBox box(QMessageBox::Critical, "The Syntavo", "YES.MP3 cannot be played",
                            QMessageBox::Ok, &window);
            shown = &box;
            QTimer::singleShot(200, [&] {
                QTest::mouseClick(button, Qt::LeftButton); // under the box: still paused
                QTest::keyClick(&box, Qt::Key_Escape);
                boxClosedByKey = !box.isVisible();
                // A key that did not get through fails the test below instead of hanging it.
                if (!boxClosedByKey)
                    box.done(QMessageBox::Cancel);
            });
            box.exec();
        });
        platform::pauseIgnoringInput(600);
        QVERIFY(boxClosedByKey);
        QVERIFY(shown.isNull());
        QCOMPARE(clicks, 0);
    }
};

QTEST_MAIN(InputPauseTest)
#include "test_input_pause.moc"
