#pragma once
// The words of a sentence laid out in lines with a label band above each, their painting on
// any QPainter, the rubber band and the mouse handling that finds the clicked word. It needs
// no window: the sentence control forwards its size, paint and mouse events to it.

#include "diagram/SVWord.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

namespace diagram {

class TSentenceLayout
{
public:
    TSentenceLayout();
    ~TSentenceLayout();
    TSentenceLayout(const TSentenceLayout&) = delete;
    TSentenceLayout& operator=(const TSentenceLayout&) = delete;

    QFont GetFont() const { return m_font; }
    void SetFont(const QFont& font)
    {
        m_font = font;
        m_fontHeight = -1;
        m_textWidths.clear();
    }
    QColor FontColor = Qt::black;

    int GetWordCount() const { return int(m_words.size()); }
    // The word at index, or nullptr outside 0 .. count - 1.
    TSVWord* GetWord(int index) const;
    // Replaces the word at index by a fresh, unmarked diagram word with word's text and
    // expected parts, unless they are the same. The caller keeps word.
    void SetWord(int index, const TSVWord& word);
    // Deletes every word; LineHeight stays.
    void Clear();

    // Each builds a word and passes it to FinishAddingWord; index -1 appends.
    int Add(const QString& text, const TSpeechPartSet& parts, int index = -1);
    int Add(const QString& text, const TPunctuationSet& marks, int index = -1);
    int Add(const QString& text, const TPunctuationSet& marks, const QString& substitute,
            int index = -1);
    // Inserts the word before index (a negative index appends), hooks it up and lays the
    // words out again. Returns the word count.
    int FinishAddingWord(std::unique_ptr<TSVWord> word, int index);
    // Between these two (they nest) words added are laid out once, at the last EndUpdate,
    // not each time: laying out every word per word added makes a long phrase quadratic.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();

    // The control's size; the words follow it at the next paint.
    void setSize(const QSize& size) { m_size = size; }
    QSize size() const { return m_size; }

    void PositionWords();
    // The background, the frame, every word and the rubber band, in that order.
    void Paint(QPainter& canvas);

    // Draws the dotted rectangle inverted: the same rectangle drawn twice is gone again.
    void DrawSelectRect(int x1, int y1, int x2, int y2);
    // The rectangles on screen now, as corner pairs, in the order they were drawn.
    const QList<QRect>& selectRects() const { return m_selectRects; }

    void DoMouseDown(Qt::MouseButton button, int x, int y);
    void DoMouseMove(int x, int y);
    void DoMouseUp(Qt::MouseButton button, int x, int y);
    // A click reports each word under the last mouse position.
    void Clicked();

    void SetDesigning(bool designing);
    bool Designing() const { return m_designing; }

    int LineHeight() const { return m_lineHeight; }
    int LabelHeight() const { return m_labelHeight; }
    int LaidWidth() const { return m_laidWidth; }
    int LaidHeight() const { return m_laidHeight; }
    bool Dragging() const { return m_dragging; }
    int MouseX() const { return m_mouseX; }
    int MouseY() const { return m_mouseY; }
    int DownX() const { return m_downX; }
    int DownY() const { return m_downY; }

    int Margin = 0;
    int LineSpacing = 0;
    TColor BackgroundColor = 0;
    Qt::PenStyle BorderPenStyle = Qt::SolidLine;

    std::function<void(TSVWord&)> OnWordClick;
    std::function<void()> OnSelect;
    // The control must be painted again.
    std::function<void()> onInvalidate;

private:
    void invalidate();
    void WordChanged(TSVWord& word);
    void WordTextChanged(TSVWord& word);
    void WordError(TSVWord& word);
    void hookUp(TSVWord& word);
    int measuredWidth(const QFontMetrics& metrics, const QString& text);

    std::vector<std::unique_ptr<TSVWord>> m_words;
    QFont m_font;
    // textHeight of m_font, measured once per font: measuring costs more than a word's layout.
    int m_fontHeight = -1;
    // Text widths in m_font by text: shaping a word costs more than the rest of its layout,
    // and every layout measures every word.
    QHash<QString, int> m_textWidths;
    QSize m_size;
    QList<QRect> m_selectRects;
    int m_lineHeight = 0;
    int m_labelHeight = 0;
    int m_laidWidth = 0;
    int m_laidHeight = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_downX = 0;
    int m_downY = 0;
    bool m_dragging = false;
    bool m_designing = false;
    int m_updateCount = 0;
};

// The font of the marks' labels over the words of a sentence in `sentence`: small italic
// Arial, 9 points beside 16-point words, growing in step with larger words.
QFont markLabelFont(const QFont& sentence);

// The height and width of text in a font, as the layout measures them.
int textHeight(const QFont& font, const QString& text);
int textWidth(const QFont& font, const QString& text);

} // namespace diagram
