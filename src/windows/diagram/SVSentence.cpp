#include "diagram/SVSentence.h"

#include "diagram/SentenceAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TSVSentence::TSVSentence(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("diagramSentence"));
    setAccessibleName(QStringLiteral("Sentence"));
    // The words are marked from the keyboard too: Tab reaches the control from the tools. A
    // click does not take the focus, so that a student with the mouse sees no focus ring.
    setFocusPolicy(Qt::TabFocus);
    // Moves without a button pressed keep the click point current, as the toolkit's mouse
    // handling does.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layout.SetFont(font());
    m_layout.onInvalidate = [this] { update(); };
    m_layout.OnWordClick = [this](diagram::TSVWord& word) { clickWord(word); };
    m_layout.OnSelect = [this] {
        if (OnSelect)
            OnSelect(*this);
    };
}

void TSVSentence::Clear()
{
    m_layout.Clear();
    m_focusedWord = -1;
}

void TSVSentence::SetFont(const QFont& font)
{
    setFont(font);
    m_layout.SetFont(font);
}

void TSVSentence::clickWord(diagram::TSVWord& word)
{
    const int index = word.Index;
    if (OnWordClick)
        OnWordClick(*this, word);
    marksChanged(index);
}

int TSVSentence::wordFrom(int from, int step) const
{
    for (int i = from; i >= 0 && i < GetWordCount(); i += step)
        if (!GetWord(i)->LineBreak())
            return i;
    return -1;
}

int TSVSentence::focusedWord() const
{
    const diagram::TSVWord* chosen = GetWord(m_focusedWord);
    if (chosen && !chosen->LineBreak())
        return m_focusedWord;
    return hasFocus() ? wordFrom(0, 1) : -1;
}

void TSVSentence::setFocusedWord(int index)
{
    if (index < 0 || index >= GetWordCount() || GetWord(index)->LineBreak())
        return;
    m_focusedWord = index;
    update();
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(diagram::itemOfWord(*this, index));
        QAccessible::updateAccessibility(&event);
    }
}

void TSVSentence::markFocusedWord()
{
    if (diagram::TSVWord* word = GetWord(focusedWord()))
        clickWord(*word);
}

void TSVSentence::marksChanged(int index)
{
    update();
    if (!QAccessible::isActive())
        return;
    // The handler of a click may have put up the next sentence: only words still shown.
    const int first = std::max(index, 0);
    const int last = index < 0 ? GetWordCount() - 1 : std::min(index, GetWordCount() - 1);
    for (int i = first; i <= last; ++i) {
        const int item = diagram::itemOfWord(*this, i);
        if (item < 0)
            continue;
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        event.setChild(item);
        QAccessible::updateAccessibility(&event);
    }
}

QRect TSVSentence::wordArea(int index) const
{
    const diagram::TSVWord* word = GetWord(index);
    if (!word)
        return {};
    return QRect(word->Left, word->Top - m_layout.LabelHeight(), word->Width,
                 word->Height + m_layout.LabelHeight());
}

void TSVSentence::paintEvent(QPaintEvent* /*event*/)
{
    QPainter canvas(this);
    m_layout.Paint(canvas);
    const int focused = focusedWord();
    if (!hasFocus() || focused < 0)
        return;
    // A dashed frame on the outermost pixels of the word's cell and label band: the labels
    // stand centred inside it and the colour fills the cell, so neither is covered.
    canvas.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(wordArea(focused).adjusted(1, 1, -1, -1));
}

void TSVSentence::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int current = focusedWord();
    switch (event->key()) {
    case Qt::Key_Left:
        setFocusedWord(wordFrom(current - 1, -1));
        break;
    case Qt::Key_Right:
        setFocusedWord(wordFrom(current + 1, 1));
        break;
    case Qt::Key_Home:
        setFocusedWord(wordFrom(0, 1));
        break;
    case Qt::Key_End:
        setFocusedWord(wordFrom(GetWordCount() - 1, -1));
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        markFocusedWord();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TSVSentence::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    setFocusedWord(focusedWord());
}

void TSVSentence::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TSVSentence::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout.setSize(size());
}

void TSVSentence::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_clickPending = event->button() == Qt::LeftButton;
    m_layout.DoMouseDown(event->button(), at.x(), at.y());
}

void TSVSentence::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_layout.DoMouseMove(at.x(), at.y());
}

void TSVSentence::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A click comes before the release is handled, as the toolkit reports them.
    if (event->button() == Qt::LeftButton && m_clickPending) {
        m_clickPending = false;
        if (rect().contains(at))
            m_layout.Clicked();
    }
    m_layout.DoMouseUp(event->button(), at.x(), at.y());
}
