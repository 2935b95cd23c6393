/*
 * Splits the answers field into lines by scanning for breaks by hand, then takes each line's shown
 * text and its "|1" mark.
 */
#include "lessons/AnswerLines.h"

QStringList answerLines(const QString& answers)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = answers.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = answers.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << answers.mid(start, i - start);
        // A CR directly followed by LF is one break, so the LF is skipped: "a\r\nb" gives "a","b",
        // while "a\n\nb" gives "a","","b".
        if (c == QLatin1Char('\r') && i + 1 < length && answers.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // After a trailing break, start equals length, so no empty last line is added.
    if (start < length)
        lines << answers.mid(start);
    return lines;
}

TParsedAnswers parseAnswers(const QString& answers)
{
    TParsedAnswers result;
    const QStringList lines = answerLines(answers);
    for (int number = 0; number < lines.size(); ++number) {
        const QString& line = lines.at(number);
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            result.choices << line;
            continue;
        }
        result.choices << line.left(bar);
        // number counts every line, empty ones too, so correct is an index into choices.
        if (bar + 1 < line.size() && line.at(bar + 1) == QLatin1Char('1'))
            result.correct = number;
    }
    return result;
}
