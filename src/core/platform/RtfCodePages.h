#pragma once
// Turns the single bytes of an RTF document (\'hh escapes, raw bytes) into text by the Windows
// code page in force, and keeps control characters out of the document.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace platform::rtf {

// Windows' pseudo code page for symbol fonts (Symbol, Wingdings), whose bytes are not letters.
inline constexpr int symbolCodePage = 42;

// The code page of a font's \fcharset, or 0 when the charset means "the document's own".
int codePageForCharset(int charset);

// Decodes bytes by code page. Windows-1252 is built in; other code pages go through
// QStringDecoder where it knows them, else fall back to Windows-1252.
class CodePages
{
public:
    // True when bytes of this code page are decoded as that code page (not by the fallback).
    bool isSupported(int codePage);
    QString decode(int codePage, const QByteArray& bytes);

private:
    QStringDecoder* decoderFor(int codePage);
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

// Windows-1252 alone, for plain text that is not valid UTF-8.
QString decodeWindows1252(const QByteArray& bytes);

// Drops what a document must not hold as text (C0 and C1 controls other than tab, the characters
// that QTextDocument reserves for frames and objects) and mends unpaired surrogates.
QString cleanText(const QString& text);

} // namespace platform::rtf
