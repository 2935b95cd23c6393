#include "diagram/MarkMessage.h"

namespace diagram {

QString markPhrase(TSpeechPart value)
{
    if (isPunctuationMark(value)) {
        const QString description = punctuationDescription(value);
        if (!description.isEmpty())
            return description;
    }
    if (!isPartOfSpeech(value))
        return QStringLiteral("that mark");
    // The code says it best: PS_PREPOSITIONAL_PHRASE is "a prepositional phrase", where the
    // caption is shortened to fit a tool.
    QString name = speechPartCode(value).mid(3).toLower();
    name.replace(u'_', u' ');
    const bool vowel = QStringLiteral("aeiou").contains(name.front());
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + name;
}

QString refusedMarkMessage(TSpeechPart value)
{
    if (value == PUNC_SUBSTITUTE)
        return QStringLiteral("The selected word is not identified as a substitute.");
    return QStringLiteral("The selected word is not identified with ") + markPhrase(value) +
           QStringLiteral(".");
}

} // namespace diagram
