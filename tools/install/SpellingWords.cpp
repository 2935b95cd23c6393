/*
 * Splits a text into words and a word into the parts the spelling check asks about. textWords
 * scans character by character, starting a word at a letter, digit or mark and keeping an
 * apostrophe or hyphen only when a word character follows it. checkedParts then splits at hyphens
 * and drops parts holding a digit.
 */
#include "SpellingWords.h"

#include <QSet>

namespace install {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

bool isHyphen(QChar c)
{
    return c == u'-' || c == QChar(0x2010) || c == QChar(0x2011);
}

bool hasDigit(const QString& word)
{
    for (const QChar c : word)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

QStringList textWords(const QString& input)
{
    QString text = input;
    // Removed first, so that a word with a soft hyphen inside it is read as one word.
    text.remove(QChar(QChar::SoftHyphen));
    QStringList words;
    QSet<QString> seen;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWordCharacter(text[i])) {
            ++i;
            continue;
        }
        QString word;
        while (i < text.size()) {
            const QChar c = text[i];
            // A joiner needs a word character right after it: "rock-" at the end or "rock - roll"
            // ends the word, while "don’t" becomes "don't".
            const bool joins = (isApostrophe(c) || isHyphen(c)) && i + 1 < text.size() &&
                               isWordCharacter(text[i + 1]);
            if (isWordCharacter(c))
                word.append(c);
            else if (joins)
                word.append(isApostrophe(c) ? QChar(u'\'') : c);
            else
                break;
            ++i;
        }
        // Duplicates are dropped by exact, case-sensitive match, so "The" and "the" are both kept.
        if (!seen.contains(word)) {
            seen.insert(word);
            words << word;
        }
    }
    return words;
}

QStringList checkedParts(const QString& word)
{
    QStringList parts;
    QString part;
    // The index runs one past the end so that the last part is flushed: "co-op2-x" gives "co" and
    // "x", and the empty part between two hyphens is skipped.
    for (qsizetype i = 0; i <= word.size(); ++i) {
        if (i < word.size() && !isHyphen(word[i])) {
            part.append(word[i]);
            continue;
        }
        if (!part.isEmpty() && !hasDigit(part))
            parts << part;
        part.clear();
    }
    return parts;
}

} // namespace install
