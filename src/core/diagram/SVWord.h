#pragma once
// One word of a sentence: its text, the parts of speech or punctuation marks it must
// receive and those received so far; it accepts or refuses marks and paints itself on its
// sentence's canvas. A plain object laid out and painted by its sentence, never a widget.

#include "diagram/PhraseNotation.h"
#include "diagram/SpeechPartSet.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>
#include <stdexcept>

class QPainter;

namespace diagram {

// A mark refused by a word: the only kind of error a wrong answer raises.
class EInvalidMark : public std::runtime_error
{
public:
    explicit EInvalidMark(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class EInvalidPartOfSpeech : public EInvalidMark
{
public:
    EInvalidPartOfSpeech()
        : EInvalidMark(QStringLiteral("Part of speech specified is not valid for this word."))
    {
    }
};

class EInvalidPunctuation : public EInvalidMark
{
public:
    EInvalidPunctuation()
        : EInvalidMark(QStringLiteral("Punctuation specified is not valid for this word."))
    {
    }
};

// A vocabulary colour (red + 256 * green + 65536 * blue) as Qt takes it.
inline QColor toQColor(TColor color)
{
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

class TSVWord
{
public:
    using TNotifyEvent = std::function<void(TSVWord&)>;

    // A diagram word; the text "\n" makes a line break, which keeps no set.
    TSVWord(const QString& text, const TSpeechPartSet& parts);
    // A mechanics word: text written complete, the marks it must receive, and the text it
    // takes when marked with PUNC_SUBSTITUTE.
    TSVWord(const QString& text, const TPunctuationSet& marks, const QString& substitute);

    // Adds every member of value to the marks received, or refuses the set as a whole with
    // EInvalidPartOfSpeech (OnError first) when it holds a part the word does not expect.
    // While designing, value becomes both the expected and the received set.
    void MarkParts(const TSpeechPartSet& value);
    // The same for punctuation marks, raising EInvalidPunctuation.
    void MarkPunctuation(const TPunctuationSet& value);

    // Stores a new shown text and reports it; the same text changes nothing.
    void SetWordText(const QString& text);
    const QString& WordText() const { return m_wordText; }
    const QString& FullText() const { return m_fullText; }
    const QString& SubstituteText() const { return m_substituteText; }

    // The text a mechanics word shows: its full text without the punctuation and capitals
    // that are not shown, its substitute once that is shown. Other words show their text as
    // it is.
    QString DerivedText() const;

    // Paints the word at its bounds. On entry the painter holds the sentence's font, and its
    // pen colour is the font's colour; both are as they were when it returns.
    void PaintWord(QPainter& canvas);

    const TSpeechPartSet& ExpectedParts() const { return m_expectedParts; }
    const TSpeechPartSet& MarkedParts() const { return m_markedParts; }
    const TPunctuationSet& ExpectedMarks() const { return m_expectedMarks; }
    const TPunctuationSet& MarkedMarks() const { return m_markedMarks; }
    bool LineBreak() const { return m_lineBreak; }

    // While shown, the word looks marked with all it expects (the answer), whatever it has
    // received; what it has received, and whether it is complete, do not change.
    void ShowExpected(bool shown);
    bool ShowingExpected() const { return m_showExpected; }
    // The parts and marks the word is painted with.
    const TSpeechPartSet& ShownParts() const
    {
        return m_showExpected ? m_expectedParts : m_markedParts;
    }
    const TPunctuationSet& ShownMarks() const
    {
        return m_showExpected ? m_expectedMarks : m_markedMarks;
    }

    // Complete: every expected part (diagram) or mark (mechanics) has been received.
    bool PartsComplete() const { return m_markedParts == m_expectedParts; }
    bool MarksComplete() const { return m_markedMarks == m_expectedMarks; }

    QRect BoundsRect() const { return QRect(Left, Top, Width, Height); }

    TNotifyEvent OnChange;     // the word looks different
    TNotifyEvent OnTextChange; // WordText changed
    TNotifyEvent OnError;      // a mark is about to be refused

    // Set by the sentence's layout.
    int Index = -1;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int TextTop = 0;
    int TextLeft = 0;

    bool Designing = false; // marks define the answer instead of being tested against it
    bool Selected = false;  // inside the last rubber-band selection

private:
    void notify(const TNotifyEvent& event);
    void paintLabels(QPainter& canvas, const QColor& fontColor);

    QString m_wordText;
    QString m_fullText;
    QString m_substituteText;
    TSpeechPartSet m_expectedParts;
    TSpeechPartSet m_markedParts;
    TPunctuationSet m_expectedMarks;
    TPunctuationSet m_markedMarks;
    bool m_lineBreak = false;
    bool m_showExpected = false;
};

// Draws text with its cell's top-left corner at (x, y), the cell filled with the brush
// colour when the brush is solid; the text takes the pen colour.
void drawTextCell(QPainter& canvas, int x, int y, const QString& text);

} // namespace diagram
