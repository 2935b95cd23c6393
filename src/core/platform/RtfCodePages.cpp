/*
 * Turns the single bytes of RTF text into Unicode by code page and filters text before it reaches
 * the document. Windows-1252 and the symbol-font bullets use tables built in here. Other code
 * pages go to a QStringDecoder chosen by decoderName. CodePages creates each decoder on first use
 * and caches it, or a null entry when none is usable, so each code page is resolved once per
 * CodePages object. codePageForCharset turns a font's \fcharset into one of these code pages.
 * cleanText is separate: it filters text that has already been decoded.
 */
#include "platform/RtfCodePages.h"

#include <array>

namespace platform::rtf {

namespace {

// Windows-1252 bytes 0x80-0x9F; the five unassigned ones map to C1 controls, as Windows does,
// and cleanText() drops them.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80-0x9F come from the table, indexed from 0x80: 0x80 gives U+20AC and 0x9F gives U+0178.
// Every other byte keeps its Latin-1 code point, which Windows-1252 shares, so 0xE9 gives U+00E9.
QChar windows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(windows1252High[byte - 0x80]);
    return QChar(byte);
}

// Word writes list bullets as bytes of Symbol or Wingdings; the rest of such fonts has no
// Unicode meaning that we could rely on, so it is read as Windows-1252.
QChar symbolFont(unsigned char byte)
{
    switch (byte) {
    case 0xB7:
        return QChar(0x2022); // Symbol's bullet
    case 0xA7:
        return QChar(0x25AA); // Wingdings' square bullet
    // Any other byte reads as Windows-1252, so 0x41 stays 'A'.
    default:
        return windows1252(byte);
    }
}

// Names handed to QStringDecoder for code pages other than 1252 and the symbol one. An unlisted
// code page gives nullptr, so decodeWindows1252 ends up doing the decoding.
const char* decoderName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    default:
        return nullptr;
    }
}

} // namespace

// A charset not listed here returns 0. Charset 2 returns symbolCodePage, so text in such a font is
// read through symbolFont.
int codePageForCharset(int charset)
{
    switch (charset) {
    case 2:
        return symbolCodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}

// A cached entry may be null, meaning no usable decoder, and callers must check for that.
QStringDecoder* CodePages::decoderFor(int codePage)
{
    auto found = m_decoders.find(codePage);
    if (found == m_decoders.end()) {
        std::unique_ptr<QStringDecoder> decoder;
        if (const char* name = decoderName(codePage)) {
            decoder = std::make_unique<QStringDecoder>(name);
            // Whether Qt can decode a given name depends on its build; an invalid decoder is
            // dropped so that callers fall back to Windows-1252.
            if (!decoder->isValid())
                decoder.reset();
        }
        // Stores a null pointer too, so a name that failed is not tried again on every call.
        found = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    return found->second.get();
}

// Code pages 1252 and 42 are built in. For any other one this asks decoderFor, which may create
// and cache its decoder.
bool CodePages::isSupported(int codePage)
{
    return codePage == 1252 || codePage == symbolCodePage || decoderFor(codePage) != nullptr;
}

QString CodePages::decode(int codePage, const QByteArray& bytes)
{
    // Symbol fonts map byte by byte: one byte gives one character.
    if (codePage == symbolCodePage) {
        QString text;
        text.reserve(bytes.size());
        for (char byte : bytes)
            text.append(symbolFont(static_cast<unsigned char>(byte)));
        return text;
    }
    if (codePage != 1252) {
        if (QStringDecoder* decoder = decoderFor(codePage)) {
            // The decoder is reused across calls. Without a reset, a lead byte of a double-byte
            // code page left at the end of the previous bytes would join the first byte here.
            decoder->resetState();
            return decoder->decode(bytes);
        }
    }
    // Reached for 1252 and for any code page without a decoder.
    return decodeWindows1252(bytes);
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes)
        text.append(windows1252(static_cast<unsigned char>(byte)));
    return text;
}

QString cleanText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Drops C0 controls other than tab (CR and LF included), DEL and C1 controls. This also
        // removes the five unassigned Windows-1252 bytes, for example 0x81, which windows1252 maps
        // to U+0081.
        if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F))
            continue;
        if (c == 0xFDD0 || c == 0xFDD1 || c == QChar::ObjectReplacementCharacter)
            continue;
        // QTextDocument separates blocks with U+2029. Turning it into a line break keeps each
        // paragraph break under the builder's control.
        if (c == QChar::ParagraphSeparator) {
            clean.append(QChar(QChar::LineSeparator));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            // A valid pair is copied whole, and i moves past the low surrogate.
            clean.append(text.at(i));
            clean.append(text.at(++i));
        } else if (QChar::isSurrogate(c)) {
            clean.append(QChar(QChar::ReplacementCharacter));
        } else {
            clean.append(QChar(c));
        }
    }
    return clean;
}

} // namespace platform::rtf
