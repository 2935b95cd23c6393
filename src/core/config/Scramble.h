#pragma once
// A reversible scrambling of short texts, so that the last user ID does not sit in the
// settings as readable text. It hides, it does not protect: passwords use
// PasswordProtector.

#include <QByteArray>
#include <QString>

namespace config {

// The seed that the user ID in the settings is scrambled with; changing it makes every
// stored user ID unreadable.
inline constexpr quint16 userScrambleSeed = 0x5A3C;

// XORs the bytes pairwise with a 16-bit key that starts at twice the seed plus one and
// then becomes twice itself plus one after each pair. Applying it twice gives data back.
QByteArray scramble(const QByteArray& data, quint16 seed);

// The text's UTF-8 bytes scrambled and written as lower-case hex, so the settings file
// never holds control characters.
QString encodeScrambled(const QString& text, quint16 seed = userScrambleSeed);
// The reverse of encodeScrambled; anything that is not its output decodes as empty.
QString decodeScrambled(const QString& stored, quint16 seed = userScrambleSeed);

} // namespace config
