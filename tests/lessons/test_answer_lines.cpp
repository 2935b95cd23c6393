// The answers field of a question: which choices it shows and which one is right.

#include "lessons/AnswerLines.h"

#include <QTest>

class AnswerLinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each line is one choice. A "|" ends its text, and only the first character after the first
    // bar can mark it; a '1' there marks it right. The last marked line wins, and -1 means no line
    // is marked.
    void choicesAndTheCorrectOne_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<int>("correct");

        QTest::newRow("marked, marked wrong, unmarked")
            << "Paris|1\nLondon|0\nRome" << QStringList{"Paris", "London", "Rome"} << 0;
        QTest::newRow("empty text marked right") << "a\n|1" << QStringList{"a", ""} << 1;
        // "a|1x" is marked because its first mark character is '1'. "b|01" is not marked, because
        // its first mark character is '0'.
        QTest::newRow("only the first character is the mark")
            << "a|1x\nb|01" << QStringList{"a", "b"} << 0;
        QTest::newRow("the last of two marks counts")
            << "a|1\nb\nc|1" << QStringList{"a", "b", "c"} << 2;
        QTest::newRow("nothing marked") << "a\nb" << QStringList{"a", "b"} << -1;
        QTest::newRow("bar without a mark") << "a|\nb|1" << QStringList{"a", "b"} << 1;
        // "x|y|1" gives the text "x" with mark 'y', which is not a mark. "z|1|0" has mark '1', so
        // correct is 1.
        QTest::newRow("text after the first bar is ignored")
            << "x|y|1\nz|1|0" << QStringList{"x", "z"} << 1;
        QTest::newRow("empty lines are choices") << "a\n\nb|1" << QStringList{"a", "", "b"} << 2;
        QTest::newRow("CR LF and lone CR break lines")
            << "a\r\nb|1\rc" << QStringList{"a", "b", "c"} << 1;
        // One trailing break ends the last line without starting a new one. In the next row, the
        // second break makes one empty choice.
        QTest::newRow("a final line break adds no choice") << "a|1\nb\n"
                                                           << QStringList{"a", "b"} << 0;
        QTest::newRow("two final line breaks add one empty choice") << "a\n\n"
                                                                    << QStringList{"a", ""} << -1;
        QTest::newRow("empty field") << "" << QStringList{} << -1;
        // Text is not trimmed, so the spaces stay in " a ".
        QTest::newRow("blanks kept as written") << " a |1" << QStringList{" a "} << 0;
    }

    void choicesAndTheCorrectOne()
    {
        QFETCH(QString, answers);
        QFETCH(QStringList, choices);
        QFETCH(int, correct);
        const TParsedAnswers parsed = parseAnswers(answers);
        QCOMPARE(parsed.choices, choices);
        QCOMPARE(parsed.correct, correct);
    }
};

QTEST_APPLESS_MAIN(AnswerLinesTest)
#include "test_answer_lines.moc"
