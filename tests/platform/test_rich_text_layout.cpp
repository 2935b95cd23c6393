// Pages that ask Qt's text layout for too much: each must still lay out quickly at the review
// page's width, shown whole or cut short with a sentence saying so.

#include "platform/RichTextReader.h"
#include "support/Slowdown.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

using platform::loadRichText;

namespace {

// The review page's text column in a window at its smallest (640 pixels wide).
constexpr qreal pageWidth = 600;
// Qt's layout does not return from a document this tall.
constexpr qreal layoutCliff = 8'388'608;
// What reading or laying out a page may take. A megabyte of ordinary words takes 0.3 s on an
// idle 2-core machine and 0.8 s on a busy one; read without bounds, the shapes below took from
// seconds to forever.
constexpr qint64 quicklyMs = 3000 * testsupport::slowdown;

const QString cutSentence = QStringLiteral("The rest of this page is not shown: it is too long.");

// Ends the test run when a layout has not returned in time, which no check after it could see.
class Watchdog
{
public:
    Watchdog(const char* what, int seconds)
        : m_thread([this, what, seconds] {
              std::unique_lock lock(m_mutex);
              if (!m_stopped.wait_for(lock, std::chrono::seconds(seconds),
                                      [this] { return m_done; })) {
                  std::fprintf(stderr, "FAIL: %s did not return within %d s\n", what, seconds);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_stopped.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_done = false;
    std::thread m_thread;
};

QByteArray repeated(const QByteArray& piece, qsizetype times)
{
    return piece.repeated(times);
}

// Whole words up to about size bytes.
QByteArray words(qsizetype size)
{
    return repeated("lorem ipsum dolor sit amet ", size / 27);
}

// Lines of 45 words up to about size bytes.
QByteArray lines(qsizetype size)
{
    return repeated(words(243).trimmed() + "\n", size / 243);
}

} // namespace

class RichTextLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostilePagesLayOutQuickly_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("start"); // what the page shows first
        const qsizetype megabyte = platform::maxRichTextSize;
        // The shapes that froze the review page.
        QTest::newRow("space before, 5,000 paragraphs")
            << "{\\rtf1\\sb31680 " + repeated("a\\par ", 5000) + "}" << false << "a";
        QTest::newRow("500-point font, 11,000 words")
            << "{\\rtf1\\fs1000 " + repeated("ab ", 11000) + "}" << true << "ab ab";
        QTest::newRow("space before, 12,000 empty paragraphs")
            << "{\\rtf1\\sb31680 " + repeated("\\par ", 12000) + "a}" << true << "";
        // What else a page of a megabyte can ask for.
        QTest::newRow("a megabyte of paragraph marks")
            << "{\\rtf1 " + repeated("\\par", megabyte / 4 - 2) + "}" << true << "";
        QTest::newRow("a megabyte of line breaks")
            << "{\\rtf1 " + repeated("\\line", megabyte / 5 - 2) + "}" << true << "";
        QTest::newRow("indents wider than the page")
            << "{\\rtf1\\li31680\\ri31680\\fi31680 " + QByteArray(megabyte - 40, 'W') + "}" << true
            << "WWW";
        QTest::newRow("1-point letters, one a line")
            << "{\\rtf1\\fs2\\li31680 " + QByteArray(megabyte - 40, 'W') + "}" << true << "WWW";
        QTest::newRow("500-point font, 10 lines apart")
            << "{\\rtf1\\fs1000\\sl2400\\slmult1 " + words(100000) + "}" << true << "lorem";
        QTest::newRow("spacing at the mark only")
            << "{\\rtf1 " + words(200000) + "\\fs1000\\sl2400\\slmult1\\li31680\\sa31680\\par " +
                   repeated("b\\par ", 1000) + "}"
            << true << "lorem";
        QTest::newRow("indents at the end only")
            << "{\\rtf1 " + words(600000) + "\\li31680\\ri31680}" << false << "lorem";
        QTest::newRow("table cells")
            << "{\\rtf1 " +
                   repeated("\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row ",
                            megabyte / 45 - 1) +
                   "}"
            << true << "a\tb\t";
        QTest::newRow("tabs to a far stop")
            << "{\\rtf1\\tx31680 " + repeated("\\tab", megabyte / 4 - 20) + "}" << true << "\t";
        QTest::newRow("tabs to a far stop, 64 a paragraph")
            << "{\\rtf1\\tx31680 " + repeated(repeated("\\tab", 64) + "\\par ", megabyte / 262) +
                   "}"
            << true << "\t";
        QTest::newRow("a format change at every letter")
            << "{\\rtf1 " + repeated("{\\b a}{\\i b}", megabyte / 13) + "}" << true << "abab";
        QTest::newRow("a format change at every word")
            << "{\\rtf1 " + repeated("{\\b a }{\\i b }", megabyte / 17) + "}" << true << "a b a";
        QTest::newRow("one word of a megabyte")
            << "{\\rtf1 " + QByteArray(megabyte - 8, 'a') + "}" << false << "aaa";
        QTest::newRow("one word of a megabyte, as plain text")
            << QByteArray(megabyte, 'a') << false << "aaa";
        QTest::newRow("no break before an exclamation mark")
            << "{\\rtf1 " + repeated("a !", megabyte / 3 - 3) + "}" << false << "a !a";
        QTest::newRow("Chinese characters from a fallback font")
            << "{\\rtf1 " + repeated("\\u20013?\\u25991? ", megabyte / 17) + "}" << false
            << "\u4E2D\u6587 ";
        QTest::newRow("plain text, a megabyte of line feeds")
            << QByteArray(megabyte, '\n') << true << "";
        // A long page of ordinary text stays whole.
        QTest::newRow("a megabyte of words")
            << "{\\rtf1 " + words(megabyte - 20) + "}" << false << "lorem ipsum";
        QTest::newRow("plain text, a megabyte of words")
            << lines(megabyte) << false << "lorem ipsum";
    }
    void hostilePagesLayOutQuickly()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, cut);
        QFETCH(QString, start);
        QVERIFY(page.size() <= platform::maxRichTextSize);
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(loadRichText(document, page).ok);
        const qint64 loadMs = timer.restart();
        document.setTextWidth(pageWidth);
        QSizeF size;
        {
            const Watchdog watchdog(QTest::currentDataTag(), 60);
            size = document.documentLayout()->documentSize();
        }
        const qint64 layoutMs = timer.elapsed();
        qInfo("load %lld ms, layout %lld ms: %d paragraphs, %.0f pixels tall", loadMs, layoutMs,
              document.blockCount(), size.height());
        QVERIFY2(
            loadMs < quicklyMs,
            qPrintable(QString("reading took %1 ms, not under %2").arg(loadMs).arg(quicklyMs)));
        QVERIFY2(layoutMs < quicklyMs,
                 qPrintable(
                     QString("the layout took %1 ms, not under %2").arg(layoutMs).arg(quicklyMs)));
        QVERIFY(size.height() < layoutCliff / 4);

        QCOMPARE(document.lastBlock().text() == cutSentence, cut);
        QVERIFY2(document.toPlainText().startsWith(start), qPrintable(document.begin().text()));
    }

    // The same page read from the database (decoded text) is cut at the same place.
    void decodedTextIsCutAlike()
    {
        const QByteArray page = "{\\rtf1\\fs1000 " + repeated("ab ", 11000) + "}";
        QTextDocument fromBytes;
        QTextDocument fromText;
        QVERIFY(loadRichText(fromBytes, page).ok);
        QVERIFY(loadRichText(fromText, QString::fromLatin1(page)).ok);
        QCOMPARE(fromText.toPlainText(), fromBytes.toPlainText());
        QVERIFY(fromText.toPlainText().endsWith(QStringLiteral("\n") + cutSentence));
    }
};

QTEST_MAIN(RichTextLayoutTest)
#include "test_rich_text_layout.moc"
