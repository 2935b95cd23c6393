/*
 * Produces the text a mechanics word shows by taking away, from its full text, what each hidden
 * mark would add: capitals are lowered, punctuation characters are deleted, hyphens become spaces
 * or vanish, and double dashes become one space.
 */
#include "diagram/MechanicsText.h"

#include <QLocale>

#include <array>
#include <utility>

namespace diagram {

QString hideMarks(const QString& fullText, const TPunctuationSet& hidden)
{
    QString text = fullText;
    // The whole text is lowered in the system locale, not only its first letter.
    if (hidden.contains(PUNC_CAPITALIZATION))
        text = QLocale::system().toLower(text);
    // PUNC_APOSTROPHE and PUNC_SINGLE_QUOTE remove the same character, so hiding either one takes
    // away every straight single quote in the word.
    const std::array<std::pair<TSpeechPart, QChar>, 9> removals = {{
        {PUNC_COMMA, u','},
        {PUNC_PERIOD, u'.'},
        {PUNC_EXCLAMATION, u'!'},
        {PUNC_QUESTION_MARK, u'?'},
        {PUNC_QUOTE, u'"'},
        {PUNC_APOSTROPHE, u'\''},
        {PUNC_SINGLE_QUOTE, u'\''},
        {PUNC_COLON, u':'},
        {PUNC_SEMI_COLON, u';'},
    }};
    for (const auto& [mark, character] : removals) {
        if (hidden.contains(mark))
            text.remove(character);
    }
    if (hidden.contains(PUNC_HYPHEN))
        text.replace(u'-', u' ');
    // When both hyphen marks are hidden, the first step has already turned every hyphen into a
    // space, so nothing is left to remove here.
    if (hidden.contains(PUNC_HYPHEN_NO_SPACE))
        text.remove(u'-');
    if (hidden.contains(PUNC_PARENTHESIS)) {
        text.remove(u'(');
        text.remove(u')');
    }
    if (hidden.contains(PUNC_DASH)) {
        // For example, "a--b" becomes "a b". From "---", the pair on the left is replaced and the
        // last hyphen stays, giving " -".
        while (text.contains(QStringLiteral("--")))
            text.replace(QStringLiteral("--"), QStringLiteral(" "));
    }
    return text;
}

} // namespace diagram
