#pragma once
// Splits RTF into group marks, control words, control symbols, \'hh bytes and runs of text,
// reading no further than the end of the input whatever the input holds.

#include <QStringView>

#include <string_view>

namespace platform::rtf {

struct RtfToken
{
    enum class Kind
    {
        End,
        GroupStart,
        GroupEnd,
        ControlWord,
        ControlSymbol,
        HexByte,
        Text
    };
    Kind kind = Kind::End;
    std::string_view word; // ControlWord: its letters, empty when too long to be one we know
    bool hasParameter = false;
    int parameter = 0;   // ControlWord: clamped to the range of int
    char16_t symbol = 0; // ControlSymbol: the character after the backslash ('\n' for a line end)
    unsigned char byte = 0; // HexByte
    QStringView text;       // Text: a run without backslashes, braces and line ends

    int parameterOr(int otherwise) const { return hasParameter ? parameter : otherwise; }
    // A toggle (\b, \v) is on without a parameter and with any but 0.
    bool isOn() const { return !hasParameter || parameter != 0; }
};

class RtfTokenizer
{
public:
    // A control word has at most this many letters and its parameter at most this many digits;
    // longer words are unknown and further digits are read but not counted.
    static constexpr int maxWordLength = 32;
    static constexpr int maxParameterDigits = 10;

    explicit RtfTokenizer(QStringView input) : m_input(input) {}

    // The next token; End at the end of the input, and on every call after that.
    RtfToken next();

private:
    RtfToken readControl();
    void readParameter(RtfToken& token);
    char16_t peek() const { return m_pos < m_input.size() ? m_input[m_pos].unicode() : 0; }
    bool atEnd() const { return m_pos >= m_input.size(); }

    QStringView m_input;
    qsizetype m_pos = 0;
    char m_word[maxWordLength];
};

} // namespace platform::rtf
