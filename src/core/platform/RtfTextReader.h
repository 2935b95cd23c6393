#pragma once
// Reads the text of an RTF document without laying it out: the group stack, the destinations
// whose text is never shown (tables, hidden text, field instructions, unknown optional
// groups), the code pages of the document and its fonts, and \uN with its fallback. A
// subclass receives the text that is shown, the paragraph marks, and whatever it needs of
// formatting and of the font and colour tables.

#include "platform/RtfCodePages.h"
#include "platform/RtfControlWords.h"
#include "platform/RtfTokenizer.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace platform::rtf {

class RtfTextReader
{
public:
    // Groups nested deeper than this are read as if their braces were not there.
    static constexpr int maxGroupDepth = 256;

    virtual ~RtfTextReader() = default;

    // Reads rtf, which begins with "{\rtf", up to the end of its outermost group, or of the
    // input when that is never closed, or until the subclass stops the reading.
    void read(QStringView rtf);

protected:
    // rawBytes: every character of the input stands for one byte of the file, and those above
    // 0x7F are decoded by the document's code page. Otherwise they are text as they stand.
    explicit RtfTextReader(bool rawBytes) : m_rawBytes(rawBytes) {}

    enum class Destination
    {
        Text,
        FontTable,
        ColorTable,
        Skip
    };
    Destination destination() const { return m_state.destination; }
    int defaultFont() const { return m_defaultFont; }
    bool stopped() const { return m_stopped; }
    // Reads no further; text not yet handed over is dropped.
    void stop();

    // Text that is shown, cleaned (cleanText), never empty, in the formatting in force.
    virtual void insertText(const QString& text) = 0;
    // A paragraph mark in the text.
    virtual void paragraphMark() = 0;
    // The document ends without a mark after its last paragraph, in the text.
    virtual void finished() {}
    // A group's state is saved and restored (not for groups read as if they had no braces).
    virtual void groupSaved() {}
    virtual void groupRestored() {}
    // Every control word of the text destination that is not text itself, after the pending
    // text was handed over.
    virtual void textWord(const ControlWord& /*word*/, const RtfToken& /*token*/) {}
    // A font table entry and a colour table entry (each of red, green, blue -1 when not given).
    virtual void fontEntry(int /*number*/, const QString& /*name*/, int /*codePage*/,
                           FontFamily /*family*/)
    {
    }
    virtual void colorEntry(int /*red*/, int /*green*/, int /*blue*/) {}

private:
    struct GroupState
    {
        bool hidden = false;
        int font = -1; // -1: the document's default font
        int unicodeSkip = 1;
        Destination destination = Destination::Text;
    };

    struct PendingFont
    {
        QString name;
        int codePage = 0; // 0: the document's code page
        FontFamily family = FontFamily::Any;
    };

    void groupStart();
    void groupEnd();
    void controlWord(const RtfToken& token);
    void readTextWord(const ControlWord& word, const RtfToken& token);
    void fontTableWord(const ControlWord& word, const RtfToken& token);
    void colorTableWord(const ControlWord& word, const RtfToken& token);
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
    void commitFont();
    void commitColor();
    int codePage();

    bool m_rawBytes;
    bool m_done = false;
    bool m_stopped = false;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_flattenedGroups = 0;
    int m_fallbackToSkip = 0;

    CodePages m_codePages;
    int m_codePage = 1252;
    int m_defaultFont = 0;
    std::map<int, int> m_fontCodePages; // the font table: each font's code page
    int m_fontNumber = 0;
    PendingFont m_font;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;

    QByteArray m_bytes;
    int m_bytesCodePage = 1252;
    QString m_text;
};

} // namespace platform::rtf
