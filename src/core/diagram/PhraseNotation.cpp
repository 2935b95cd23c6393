/*
 * Cuts stored phrase notation into lines, fields and comma-separated code items. It counts a
 * phrase's points from the code items alone, without building a sentence.
 */
#include "diagram/PhraseNotation.h"

namespace diagram {

int SplitText(const QString& text, const QString& separator, QStringList& list)
{
    list.clear();
    QString rest = text;
    while (!rest.isEmpty()) {
        // An empty separator finds no split, so the whole text comes back as a single part.
        const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
        if (at < 0) {
            list.append(rest);
            break;
        }
        list.append(rest.left(at));
        // For example, "a|b|" gives "a", then "b", and then the remaining text is empty and the
        // loop stops, so there are two parts. "|a" gives "" and "a".
        rest = rest.mid(at + separator.size());
    }
    return int(list.size());
}

QStringList SplitLines(const QString& phrase)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        const QChar c = phrase[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(phrase.mid(start, i - start));
        // "\r\n" counts as one break, but "\n\r" counts as two, with an empty line between them.
        if (c == u'\r' && i + 1 < phrase.size() && phrase[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A break at the very end leaves no empty last line.
    if (start < phrase.size())
        lines.append(phrase.mid(start));
    return lines;
}

QStringList lineCodes(const QStringList& fields)
{
    QStringList codes;
    if (fields.size() >= 2)
        SplitText(fields.at(1), QStringLiteral(","), codes);
    return codes;
}

int phrasePoints(const QString& phrase)
{
    int points = 0;
    for (const QString& line : SplitLines(phrase)) {
        QStringList fields;
        // An empty line gives no fields and no points. A line with no second field, such as "x|",
        // has no codes, so it gives 0 points as well.
        if (SplitText(line, QStringLiteral("|"), fields) != 0)
            points += int(lineCodes(fields).size());
    }
    return points;
}

} // namespace diagram
