// The program's deliberate waits: the values it runs with, and a test's shorter ones that
// last only as long as the test wants them.

#include "platform/Pauses.h"

#include <QtTest>

class TestPauses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a student sees: a right answer's response for two seconds, a completed memory
    // key for two and a half, the splash for ten unless clicked away.
    void theProgramRunsWithTheRealPauses()
    {
        QCOMPARE(platform::pauses().correctResponseMs, 2000);
        QCOMPARE(platform::pauses().keyClosingMs, 2500);
        QCOMPARE(platform::pauses().splashMs, 10000);
    }

    void shortenedPausesLastAsLongAsTheirScope()
    {
        {
            const platform::ScopedPauses quick(platform::ScopedPauses::shortest());
            QCOMPARE(platform::pauses().correctResponseMs, 1);
            {
                const platform::ScopedPauses other(platform::Pauses{5, 6, 7});
                QCOMPARE(platform::pauses().keyClosingMs, 6);
            }
            QCOMPARE(platform::pauses().keyClosingMs, 1);
            QCOMPARE(platform::pauses().splashMs, 1);
        }
        QCOMPARE(platform::pauses().correctResponseMs, 2000);
        QCOMPARE(platform::pauses().keyClosingMs, 2500);
        QCOMPARE(platform::pauses().splashMs, 10000);
    }
};

QTEST_GUILESS_MAIN(TestPauses)
#include "test_pauses.moc"
