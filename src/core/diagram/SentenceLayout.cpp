#include "diagram/SentenceLayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace diagram {

QFont markLabelFont(const QFont& sentence)
{
    constexpr double labelPoints = 9;
    constexpr double wordPoints = 16;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(labelPoints, labelPoints * sentence.pointSizeF() / wordPoints));
    font.setItalic(true);
    return font;
}

int textHeight(const QFont& font, const QString& /*text*/)
{
    // A line's height: the same for every text in the font.
    return QFontMetrics(font).height();
}

int textWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

TSentenceLayout::TSentenceLayout() = default;
TSentenceLayout::~TSentenceLayout() = default;

void TSentenceLayout::invalidate()
{
    if (onInvalidate)
        onInvalidate();
}

TSVWord* TSentenceLayout::GetWord(int index) const
{
    if (index < 0 || index >= GetWordCount())
        return nullptr;
    return m_words[size_t(index)].get();
}

void TSentenceLayout::SetWord(int index, const TSVWord& word)
{
    TSVWord* old = GetWord(index);
    if (!old)
        return;
    if (word.WordText() == old->WordText() && word.ExpectedParts() == old->ExpectedParts() &&
        word.MarkedParts() == old->MarkedParts())
        return;
    auto fresh = std::make_unique<TSVWord>(word.WordText(), word.ExpectedParts());
    fresh->Designing = m_designing;
    fresh->Selected = old->Selected;
    fresh->Index = index;
    fresh->OnChange = old->OnChange;
    // Laid out at the next layout; until then the new word has no bounds.
    m_words[size_t(index)] = std::move(fresh);
    invalidate();
}

void TSentenceLayout::Clear()
{
    m_words.clear();
    // The next sentence's words are mostly others: keep the widths to one sentence's.
    m_textWidths.clear();
    invalidate();
}

int TSentenceLayout::Add(const QString& text, const TSpeechPartSet& parts, int index)
{
    return FinishAddingWord(std::make_unique<TSVWord>(text, parts), index);
}

int TSentenceLayout::Add(const QString& text, const TPunctuationSet& marks, int index)
{
    return FinishAddingWord(std::make_unique<TSVWord>(text, marks, QString()), index);
}

int TSentenceLayout::Add(const QString& text, const TPunctuationSet& marks,
                         const QString& substitute, int index)
{
    return FinishAddingWord(std::make_unique<TSVWord>(text, marks, substitute), index);
}

void TSentenceLayout::hookUp(TSVWord& word)
{
    word.OnChange = [this](TSVWord& changed) { WordChanged(changed); };
    word.OnTextChange = [this](TSVWord& changed) { WordTextChanged(changed); };
    word.OnError = [this](TSVWord& refusing) { WordError(refusing); };
    word.Designing = m_designing;
    word.Selected = false;
}

int TSentenceLayout::FinishAddingWord(std::unique_ptr<TSVWord> word, int index)
{
    TSVWord& added = *word;
    if (index < 0 || index >= GetWordCount())
        m_words.push_back(std::move(word));
    else
        m_words.insert(m_words.begin() + index, std::move(word));
    hookUp(added);
    if (m_fontHeight < 0)
        m_fontHeight = textHeight(m_font, added.WordText());
    m_lineHeight = std::max(m_lineHeight, m_fontHeight);
    if (m_updateCount == 0) {
        PositionWords();
        invalidate();
    }
    return GetWordCount();
}

void TSentenceLayout::EndUpdate()
{
    if (m_updateCount == 0 || --m_updateCount > 0)
        return;
    PositionWords();
    invalidate();
}

int TSentenceLayout::measuredWidth(const QFontMetrics& metrics, const QString& text)
{
    auto known = m_textWidths.constFind(text);
    if (known == m_textWidths.constEnd())
        known = m_textWidths.insert(text, metrics.horizontalAdvance(text));
    return *known;
}

void TSentenceLayout::PositionWords()
{
    // Like the line height, the labels' room only grows.
    m_labelHeight = std::max(m_labelHeight, textHeight(markLabelFont(m_font), QStringLiteral("A")));
    const QFontMetrics metrics(m_font);
    const int blank = metrics.horizontalAdvance(QStringLiteral(" "));
    const int lineStep = m_lineHeight + m_labelHeight + LineSpacing;
    int x = Margin;
    int y = Margin + m_labelHeight;
    for (int i = 0; i < GetWordCount(); ++i) {
        TSVWord& word = *m_words[size_t(i)];
        if (word.LineBreak()) {
            y += lineStep;
            x = Margin;
            continue;
        }
        word.Index = i;
        word.Left = x;
        word.Top = y;
        word.Height = m_lineHeight;
        word.Width = measuredWidth(metrics, word.WordText()) + blank;
        if (x + word.Width + Margin > m_size.width()) {
            y += lineStep;
            word.Left = Margin;
            word.Top = y;
            x = Margin + word.Width;
        } else {
            x += word.Width;
        }
        word.TextTop = word.Top;
        word.TextLeft = word.Left + blank / 2;
    }
    m_laidWidth = m_size.width();
    m_laidHeight = m_size.height();
}

void TSentenceLayout::Paint(QPainter& canvas)
{
    if (m_size.width() != m_laidWidth || m_size.height() != m_laidHeight)
        PositionWords();
    canvas.save();
    const QRect frame(QPoint(0, 0), m_size);
    // Only what can be seen is painted: the control's own size, and of that the part the
    // paint event exposes. A long sentence in a short control costs its visible words only.
    const QRect visible =
        canvas.hasClipping() ? frame & canvas.clipBoundingRect().toAlignedRect() : frame;
    canvas.fillRect(visible, toQColor(BackgroundColor));
    if (BorderPenStyle != Qt::NoPen) {
        canvas.setPen(QPen(Qt::black, 0, BorderPenStyle));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    canvas.setFont(m_font);
    canvas.setPen(FontColor);
    // Mechanics words show their text with the marks so far; settle the layout on those
    // texts before anything is drawn, so the first paint already puts words in place. They
    // are laid out once after all have changed: once per word would be quadratic.
    bool textChanged = false;
    ++m_updateCount;
    for (int i = 0; i < GetWordCount(); ++i) {
        TSVWord& word = *m_words[size_t(i)];
        if (word.LineBreak() || word.ExpectedMarks().isEmpty())
            continue;
        const QString derived = word.DerivedText();
        if (derived != word.WordText()) {
            word.SetWordText(derived);
            textChanged = true;
        }
    }
    --m_updateCount;
    if (textChanged)
        PositionWords();
    // A word's labels stand above it: a line's height of room on either side.
    const QRect wordsSeen = visible.adjusted(0, -LineHeight(), 0, LineHeight());
    for (const auto& word : m_words) {
        if (!word->LineBreak() && word->BoundsRect().intersects(wordsSeen))
            word->PaintWord(canvas);
    }
    canvas.restore();

    for (const QRect& corners : m_selectRects) {
        canvas.save();
        canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        canvas.setPen(QPen(Qt::black, 0, Qt::DotLine));
        canvas.setBrush(Qt::NoBrush);
        const QPoint a = corners.topLeft();
        const QPoint b = corners.bottomRight();
        const QPoint outline[] = {a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y()), a};
        canvas.drawPolyline(outline, 5);
        canvas.restore();
    }
}

void TSentenceLayout::DrawSelectRect(int x1, int y1, int x2, int y2)
{
    // Inverting twice restores what was there, so drawing is toggling.
    const QRect corners(QPoint(x1, y1), QPoint(x2, y2));
    if (!m_selectRects.removeOne(corners))
        m_selectRects.append(corners);
    invalidate();
}

void TSentenceLayout::DoMouseDown(Qt::MouseButton button, int x, int y)
{
    m_downX = x;
    m_downY = y;
    if (button != Qt::LeftButton)
        return;
    m_mouseX = x + 1;
    m_mouseY = y + 1;
    m_dragging = true;
    DrawSelectRect(x, y, x + 1, y + 1);
}

void TSentenceLayout::DoMouseMove(int x, int y)
{
    if (m_dragging) {
        DrawSelectRect(m_downX, m_downY, m_mouseX, m_mouseY);
        DrawSelectRect(m_downX, m_downY, x, y);
    }
    m_mouseX = x;
    m_mouseY = y;
}

void TSentenceLayout::DoMouseUp(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton || !m_dragging)
        return;
    DrawSelectRect(m_downX, m_downY, m_mouseX, m_mouseY);
    m_dragging = false;
    if (!OnSelect)
        return;
    // Not normalised: a drag that ends left of or above its start selects nothing.
    const int left = m_downX, top = m_downY, right = x, bottom = y;
    for (const auto& word : m_words) {
        const bool across = std::max(left, word->Left) < std::min(right, word->Left + word->Width);
        const bool down = std::max(top, word->Top) < std::min(bottom, word->Top + word->Height);
        word->Selected = across && down;
    }
    OnSelect();
}

void TSentenceLayout::Clicked()
{
    if (!OnWordClick)
        return;
    const QPoint point(m_mouseX, m_mouseY);
    // Every word under the point, not only the first; a handler may change the words.
    for (int i = 0; i < GetWordCount(); ++i) {
        TSVWord& word = *m_words[size_t(i)];
        if (word.BoundsRect().contains(point))
            OnWordClick(word);
    }
}

void TSentenceLayout::SetDesigning(bool designing)
{
    if (designing == m_designing)
        return;
    m_designing = designing;
    for (const auto& word : m_words)
        word->Designing = designing;
}

void TSentenceLayout::WordChanged(TSVWord& /*word*/)
{
    invalidate();
}

void TSentenceLayout::WordTextChanged(TSVWord& /*word*/)
{
    // Inside an update the words are laid out when it ends.
    if (m_updateCount == 0)
        PositionWords();
    invalidate();
}

void TSentenceLayout::WordError(TSVWord& /*word*/)
{
    m_dragging = false;
    // The band can no longer be erased by the mouse; the repaint that follows the refusal
    // message wipes it.
    m_selectRects.clear();
    invalidate();
}

} // namespace diagram
