/*
 * Hides short texts by XORing their UTF-8 bytes with a rolling 16-bit key and writing the result
 * as hex. Decoding checks that the text is hex, unscrambles it and rejects bytes that are not
 * valid UTF-8.
 */
#include "config/Scramble.h"

#include <QStringDecoder>
#include <algorithm>

namespace config {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

} // namespace

QByteArray scramble(const QByteArray& data, quint16 seed)
{
    QByteArray result = data;
    // With seed 0 the key runs 1, 3, 7, 15 and so on. Since it wraps at 16 bits, after sixteen
    // updates it is 0xFFFF for every seed and stays 0xFFFF.
    quint16 key = quint16(seed * 2 + 1);
    for (qsizetype i = 0; i < result.size(); i += 2) {
        result[i] = char(uchar(result[i]) ^ (key & 0xFF));
        // When the data has an odd length, the last byte is XORed with the low half of the key
        // only.
        if (i + 1 < result.size())
            result[i + 1] = char(uchar(result[i + 1]) ^ (key >> 8));
        key = quint16(key * 2 + 1);
    }
    return result;
}

QString encodeScrambled(const QString& text, quint16 seed)
{
    return QString::fromLatin1(scramble(text.toUtf8(), seed).toHex());
}

QString decodeScrambled(const QString& stored, quint16 seed)
{
    // fromHex skips characters it does not know, so the text is checked first.
    if (stored.size() % 2 != 0 || !std::all_of(stored.begin(), stored.end(), isHexDigit))
        return QString();
    const QByteArray bytes = scramble(QByteArray::fromHex(stored.toLatin1()), seed);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

} // namespace config
