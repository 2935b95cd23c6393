/*
 * Splits RTF into tokens on demand, from a position that only moves forward: braces, control words
 * with an optional signed parameter, control symbols, \'hh bytes and runs of plain text. Line ends
 * outside control sequences are skipped, and \binN data is passed over without producing tokens.
 */
#include "platform/RtfTokenizer.h"

#include <algorithm>
#include <climits>

namespace platform::rtf {

namespace {
bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c)
{
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

RtfToken RtfTokenizer::next()
{
    RtfToken token;
    while (!atEnd()) {
        const char16_t c = peek();
        if (c == u'{') {
            ++m_pos;
            token.kind = RtfToken::Kind::GroupStart;
            return token;
        }
        if (c == u'}') {
            ++m_pos;
            token.kind = RtfToken::Kind::GroupEnd;
            return token;
        }
        if (c == u'\\') {
            ++m_pos;
            if (atEnd())
                break; // a lone backslash at the end says nothing
            return readControl();
        }
        // A CRLF inside text thus splits it into two Text tokens.
        if (c == u'\r' || c == u'\n') {
            ++m_pos; // line ends in RTF carry no meaning
            continue;
        }
        const qsizetype start = m_pos;
        // A text run never holds braces, backslashes or line ends.
        while (!atEnd() && peek() != u'{' && peek() != u'}' && peek() != u'\\' && peek() != u'\r' &&
               peek() != u'\n')
            ++m_pos;
        token.kind = RtfToken::Kind::Text;
        token.text = m_input.sliced(start, m_pos - start);
        return token;
    }
    // Reached only at the end of input or after a trailing lone backslash.
    return token;
}

RtfToken RtfTokenizer::readControl()
{
    RtfToken token;
    const char16_t c = peek();
    if (!isLetter(c)) {
        ++m_pos;
        if (c == u'\'') {
            int value = 0;
            int digits = 0;
            // At most two hex digits: "\'4x" consumes the 4 and becomes the symbol '\'', which the
            // reader shows as nothing.
            while (digits < 2 && !atEnd() && hexValue(peek()) >= 0) {
                value = value * 16 + hexValue(peek());
                ++digits;
                ++m_pos;
            }
            if (digits == 2) {
                token.kind = RtfToken::Kind::HexByte;
                token.byte = static_cast<unsigned char>(value);
                return token;
            }
            // A broken escape is dropped with the digits it has.
        }
        token.kind = RtfToken::Kind::ControlSymbol;
        // A backslash before CR means \par just as before LF; the LF of a CRLF is then skipped by
        // next().
        token.symbol = (c == u'\r') ? u'\n' : c;
        return token;
    }

    int length = 0;
    while (!atEnd() && isLetter(peek())) {
        // Letters past maxWordLength are consumed but not stored, and the word is left unset so it
        // names no control word.
        if (length < maxWordLength)
            m_word[length] = static_cast<char>(peek());
        ++length;
        ++m_pos;
    }
    token.kind = RtfToken::Kind::ControlWord;
    if (length <= maxWordLength)
        token.word = std::string_view(m_word, static_cast<size_t>(length));
    readParameter(token);
    // A single space ends the word and is not text.
    if (peek() == u' ')
        ++m_pos;

    // \binN: N bytes of binary data follow, never more than the input still holds.
    if (token.word == "bin" && token.hasParameter && token.parameter > 0)
        m_pos += std::min<qsizetype>(token.parameter, m_input.size() - m_pos);
    return token;
}

void RtfTokenizer::readParameter(RtfToken& token)
{
    bool negative = false;
    // '-' is a sign only before a digit; otherwise it stays as text.
    if (peek() == u'-' && m_pos + 1 < m_input.size() && isDigit(m_input[m_pos + 1].unicode())) {
        negative = true;
        ++m_pos;
    }
    if (!isDigit(peek()))
        return;
    long long value = 0;
    int digits = 0;
    while (!atEnd() && isDigit(peek())) {
        // Digits past the limit are consumed but ignored, so value cannot overflow; the result is
        // then clamped to int.
        if (digits < maxParameterDigits)
            value = value * 10 + (peek() - u'0');
        ++digits;
        ++m_pos;
    }
    if (negative)
        value = -value;
    token.hasParameter = true;
    token.parameter = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace platform::rtf
