#pragma once
// Reads RTF tokens and writes the text they describe into a QTextDocument through a QTextCursor,
// keeping the group stack, the font and colour tables and the pending text of one document.

#include "platform/RtfCodePages.h"
#include "platform/RtfControlWords.h"
#include "platform/RtfFormatting.h"
#include "platform/RtfLayoutBudget.h"
#include "platform/RtfTokenizer.h"

#include <QTextCursor>

#include <vector>

class QTextDocument;

namespace platform::rtf {

class RtfDocumentBuilder
{
public:
    // Groups nested deeper than this are read as if their braces were not there.
    static constexpr int maxGroupDepth = 256;

    // rawBytes: every character of the input stands for one byte of the file, and those above
    // 0x7F are decoded by the document's code page. Otherwise they are text as they stand.
    RtfDocumentBuilder(QTextDocument& document, bool rawBytes);

    // Appends the content of rtf, which begins with "{\rtf", to the (empty) document, as far as
    // the layout budget allows.
    void build(QStringView rtf);
    // Whether content was left out because the page would be too long to lay out.
    bool wasCut() const { return m_cut; }

private:
    enum class Destination
    {
        Text,
        FontTable,
        ColorTable,
        Skip
    };

    struct GroupState
    {
        CharacterProperties characters;
        ParagraphProperties paragraph;
        int unicodeSkip = 1;
        Destination destination = Destination::Text;
    };

    void groupStart();
    void groupEnd();
    void controlWord(const RtfToken& token);
    void textWord(const ControlWord& word, const RtfToken& token);
    void fontTableWord(const ControlWord& word, const RtfToken& token);
    void controlSymbol(char16_t symbol);
    void text(QStringView run);
    bool skipFallback();

    void appendByte(unsigned char byte);
    void appendText(const QString& text);
    void route(const QString& text);
    void flushBytes();
    void flushText();
    void paragraphBreak();
    void finish();
    void cut();
    void commitFont();
    void commitColor();
    int codePage();

    QTextDocument& m_document;
    QTextCursor m_cursor;
    bool m_rawBytes;
    bool m_done = false;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_flattenedGroups = 0;
    int m_fallbackToSkip = 0;
    bool m_blockClosed = false;
    bool m_cut = false;
    LayoutBudget m_budget;

    CodePages m_codePages;
    int m_codePage = 1252;
    int m_defaultFont = 0;
    FontTable m_fonts;
    ColorTable m_colors;
    int m_fontNumber = 0;
    FontEntry m_font;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;

    QByteArray m_bytes;
    int m_bytesCodePage = 1252;
    QString m_text;
};

} // namespace platform::rtf
