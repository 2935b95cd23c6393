#include "platform/DiscoveryDatagram.h"

#include <QStringDecoder>

namespace platform::discovery {

namespace {
constexpr char queryText[] = "SYNTAVO-DISCOVER 1";
constexpr char answerPrefix[] = "SYNTAVO-SERVER 1 ";
constexpr qsizetype answerPrefixSize = sizeof(answerPrefix) - 1;
} // namespace

static_assert(answerPrefixSize + maxServerNameBytes <= queryBytes,
              "a padded query is as long as the longest answer");

QByteArray queryDatagram()
{
    return QByteArray(queryText).leftJustified(queryBytes, ' ');
}

QByteArray legacyQueryDatagram()
{
    return QByteArray(queryText);
}

bool isQuery(const QByteArray& datagram)
{
    constexpr qsizetype textSize = sizeof(queryText) - 1;
    if (datagram.size() > queryBytes || !datagram.startsWith(queryText))
        return false;
    for (qsizetype i = textSize; i < datagram.size(); ++i)
        if (datagram[i] != ' ')
            return false;
    return true;
}

QByteArray answerDatagram(const QString& serverName)
{
    return QByteArray(answerPrefix) + serverName.toUtf8();
}

std::optional<QString> parseAnswer(const QByteArray& datagram)
{
    if (!datagram.startsWith(answerPrefix))
        return std::nullopt;
    const QByteArray nameBytes = datagram.mid(answerPrefixSize);
    // Checked on the bytes before decoding, so that an oversized answer costs nothing.
    if (nameBytes.isEmpty() || nameBytes.size() > maxServerNameBytes)
        return std::nullopt;
    // A byte order mark stays in the text (and is refused there) rather than vanishing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString name = decoder.decode(nameBytes);
    if (decoder.hasError() || !isValidServerName(name))
        return std::nullopt;
    return name;
}

bool isValidServerName(const QString& serverName)
{
    if (serverName.isEmpty() || serverName.toUtf8().size() > maxServerNameBytes)
        return false;
    for (const QChar c : serverName) {
        // Format characters (bidirectional overrides, zero-width ones) would let a name
        // look like another in the list.
        const QChar::Category category = c.category();
        if (c.isSpace() || category == QChar::Other_Control || category == QChar::Other_Format ||
            c.isNonCharacter())
            return false;
    }
    return true;
}

} // namespace platform::discovery
