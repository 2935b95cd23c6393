/*
 * Checks a sentence's phrase line by line. Each line is split on "|" into a word and its
 * comma-separated codes, and each code is judged against the kind of sentence. A mechanics
 * sentence accepts force codes and punctuation codes, and any other sentence accepts only parts of
 * speech. A literal "\n" word marks a line break, which counts as no word and must carry no codes,
 * and a phrase with no words gets a warning.
 */
#include "PhraseChecker.h"

#include "diagram/SpeechPart.h"

#include <QSet>

namespace install {

namespace {

// The two characters backslash and "n", not a newline character.
const QString lineBreak = QStringLiteral("\\n");

} // namespace

PhraseChecker::PhraseChecker(Diagnostics& diagnostics) : m_diagnostics(diagnostics) {}

// Empty items in the middle are kept, but a trailing separator adds no empty last item and an
// empty text gives no items; for example, "a,,b," gives "a", "", "b", and "" gives nothing.
QStringList PhraseChecker::splitText(const QString& text, QChar separator)
{
    QStringList items;
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0) {
            items << rest;
            break;
        }
        items << rest.left(at);
        rest = rest.mid(at + 1);
    }
    return items;
}

void PhraseChecker::check(const Sentence& sentence, int problemType)
{
    const bool mechanics = problemType == problemTypeMechanics;
    int words = 0;
    for (const PhraseLine& line : sentence.phrase)
        if (checkLine(line, mechanics))
            ++words;
    // The warning points at the phrase's own line when one is recorded, otherwise at the
    // sentence's line.
    if (words == 0)
        m_diagnostics.warning(sentence.phraseLine > 0 ? sentence.phraseLine : sentence.line,
                              QStringLiteral("the phrase has no words"));
}

bool PhraseChecker::checkLine(const PhraseLine& line, bool mechanics)
{
    const QStringList fields = splitText(line.text, QLatin1Char('|'));
    // Only an empty line text gives no fields.
    if (fields.isEmpty())
        return false;
    const QStringList codes =
        fields.size() >= 2 ? splitText(fields[1], QLatin1Char(',')) : QStringList();
    if (fields[0] == lineBreak) {
        if (!codes.isEmpty())
            m_diagnostics.error(line.line, QStringLiteral("codes on a line break (\"\\n\") count "
                                                          "points that no word can earn"));
        return false;
    }
    QSet<QString> seen;
    for (const QString& code : codes) {
        checkCode(code, line.line, mechanics);
        // Repeats are found case-insensitively through upperAscii; an empty code is reported by
        // checkCode and never again as a repeat.
        const QString key = upperAscii(code);
        if (!code.isEmpty() && seen.contains(key))
            m_diagnostics.warning(line.line,
                                  QStringLiteral("code \"%1\" is repeated on this word").arg(code));
        seen.insert(key);
    }
    return true;
}

void PhraseChecker::checkCode(const QString& code, int line, bool mechanics)
{
    if (code.isEmpty()) {
        m_diagnostics.error(line, QStringLiteral("empty code (a stray \",\")"));
        return;
    }
    // Force codes are tested before the speech-part lookup, so they are never reported as unknown.
    if (diagram::isForceCode(code)) {
        if (!mechanics)
            m_diagnostics.error(
                line, QStringLiteral("\"%1\" belongs in mechanics sentences only").arg(code));
        return;
    }
    const diagram::TSpeechPart value = diagram::StrToSpeechPart(code);
    // A value of 0 means the code was not recognised; a code with blanks around it also gets a
    // hint.
    if (value == 0) {
        const QString hint =
            code.trimmed() != code ? QStringLiteral(" (no blanks around codes)") : QString();
        m_diagnostics.error(line, QStringLiteral("unknown code \"%1\"%2").arg(code, hint));
    } else if (mechanics && diagram::isPartOfSpeech(value)) {
        m_diagnostics.error(line, QStringLiteral("\"%1\" is a part of speech; a mechanics "
                                                 "sentence takes punctuation codes")
                                      .arg(code));
    } else if (!mechanics && diagram::isPunctuationMark(value)) {
        m_diagnostics.error(line, QStringLiteral("\"%1\" is a punctuation code; a diagram "
                                                 "sentence takes parts of speech")
                                      .arg(code));
    }
}

} // namespace install
