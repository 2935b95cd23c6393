#pragma once
// Writes the text that an RTF document shows into a QTextDocument through a QTextCursor, with
// its character and paragraph formatting and its font and colour tables, as far as the page
// can be laid out.

#include "platform/RtfFormatting.h"
#include "platform/RtfLayoutBudget.h"
#include "platform/RtfTextReader.h"

#include <QTextCursor>

#include <vector>

class QTextDocument;

namespace platform::rtf {

class RtfDocumentBuilder : private RtfTextReader
{
public:
    // rawBytes: every character of the input stands for one byte of the file, and those above
    // 0x7F are decoded by the document's code page. Otherwise they are text as they stand.
    RtfDocumentBuilder(QTextDocument& document, bool rawBytes);

    // Appends the content of rtf, which begins with "{\rtf", to the (empty) document, as far as
    // the layout budget allows.
    void build(QStringView rtf);
    // Whether content was left out because the page would be too long to lay out.
    bool wasCut() const { return stopped(); }

private:
    struct Formatting
    {
        CharacterProperties characters;
        ParagraphProperties paragraph;
    };

    void insertText(const QString& text) override;
    void paragraphMark() override;
    void finished() override;
    void groupSaved() override;
    void groupRestored() override;
    void textWord(const ControlWord& word, const RtfToken& token) override;
    void fontEntry(int number, const QString& name, int codePage, FontFamily family) override;
    void colorEntry(int red, int green, int blue) override;

    void cut();
    QTextCharFormat currentCharFormat() const;

    QTextCursor m_cursor;

    Formatting m_formatting;
    std::vector<Formatting> m_saved;
    bool m_blockClosed = false;
    LayoutBudget m_budget;

    FontTable m_fonts;
    ColorTable m_colors;
};

} // namespace platform::rtf
