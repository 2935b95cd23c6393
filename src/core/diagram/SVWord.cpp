/*
 * A sentence word keeps its expected and received sets and refuses any mark outside what it
 * expects. A mechanics word derives its shown text from its full text and the marks still hidden.
 * Each change is reported through OnChange, OnTextChange or OnError, which the sentence wires to
 * repaint and relayout. PaintWord draws a fill, the text and the labels at the bounds the
 * sentence's layout last gave the word.
 */
#include "diagram/SVWord.h"

#include "diagram/MechanicsText.h"
#include "diagram/PartColor.h"
#include "diagram/SentenceLayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <array>

namespace diagram {

namespace {

// Labels of one word are drawn at one spot, each over the one before, in this order.
constexpr std::array<TSpeechPart, 17> kLabelDrawOrder = {
    PS_SIMPLE_SUBJECT,   PS_SIMPLE_PREDICATE,     PS_HELPING_VERB,
    PS_LINKING_VERB,     PS_PREPOSITIONAL_PHRASE, PS_DIRECT_OBJECT,
    PS_INDIRECT_OBJECT,  PS_PREDICATE_NOMINATIVE, PS_PREDICATE_ADJECTIVE,
    PS_APPOSITIVE,       PS_OBJECT_COMPLEMENT,    PS_SUBORDINATING_CONJUNCTION,
    PS_RELATIVE_PRONOUN, PS_INFINITIVE,           PS_GERUND,
    PS_PARTICIPLE,       PS_PARTICIPLE_PHRASE,
};

// Labels never take the underline, bold or strike-out of the word's text font.
QFont labelFont(const QFont& from)
{
    QFont font = markLabelFont(from);
    font.setBold(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace

TSVWord::TSVWord(const QString& text, const TSpeechPartSet& parts)
{
    // A line break keeps an empty text and empty sets.
    if (text == lineBreakText()) {
        m_lineBreak = true;
        return;
    }
    m_wordText = text;
    m_expectedParts = parts;
}

TSVWord::TSVWord(const QString& text, const TPunctuationSet& marks, const QString& substitute)
{
    if (text == lineBreakText())
        m_lineBreak = true;
    else {
        m_wordText = text;
        m_expectedMarks = marks;
    }
    // The full text is set after the branch, so a line break's full text is empty, though its
    // substitute is still stored.
    m_fullText = m_wordText;
    m_substituteText = substitute;
}

void TSVWord::notify(const TNotifyEvent& event)
{
    if (event)
        event(*this);
}

void TSVWord::MarkParts(const TSpeechPartSet& value)
{
    if (Designing) {
        // While designing, the set is replaced rather than added to, so marks can also be taken
        // away.
        m_expectedParts = value;
        m_markedParts = value;
        notify(OnChange);
        return;
    }
    // Marking exactly the set already received does nothing and sends no notification.
    if (m_markedParts == value)
        return;
    // Checks that value is a subset of the expected set. For example, expecting {noun, subject}
    // and given {noun, adverb}, the intersection {noun} differs from value, so nothing is added.
    if ((m_expectedParts * value) != value) {
        notify(OnError);
        throw EInvalidPartOfSpeech();
    }
    // Received marks only grow; marking a subset again adds nothing new.
    m_markedParts += value;
    notify(OnChange);
}

void TSVWord::MarkPunctuation(const TPunctuationSet& value)
{
    if (Designing) {
        m_expectedMarks = value;
        m_markedMarks = value;
        notify(OnChange);
        return;
    }
    if (m_markedMarks == value)
        return;
    if ((m_expectedMarks * value) != value) {
        notify(OnError);
        throw EInvalidPunctuation();
    }
    m_markedMarks += value;
    // The substitute replaces the whole word; the next paint derives what it shows.
    if (value.contains(PUNC_SUBSTITUTE) && m_wordText != m_substituteText)
        m_fullText = m_substituteText;
    notify(OnChange);
}

void TSVWord::SetWordText(const QString& text)
{
    if (text == m_wordText)
        return;
    m_wordText = text;
    notify(OnTextChange);
    notify(OnChange);
}

void TSVWord::ShowExpected(bool shown)
{
    if (shown == m_showExpected)
        return;
    m_showExpected = shown;
    notify(OnChange);
}

QString TSVWord::DerivedText() const
{
    // Diagram words and line breaks show their text unchanged.
    if (m_expectedMarks.isEmpty())
        return m_wordText;
    // Marking the substitute replaces the full text; showing it only borrows it.
    const QString text =
        m_showExpected && m_expectedMarks.contains(PUNC_SUBSTITUTE) ? m_substituteText : m_fullText;
    // Only marks that are expected but not shown are hidden. For example, if a word expects a
    // comma and a period and has received the comma, the period is removed and the comma stays. A
    // character whose mark is not expected is never removed.
    return hideMarks(text, m_expectedMarks - ShownMarks());
}

void drawTextCell(QPainter& canvas, int x, int y, const QString& text)
{
    const QBrush brush = canvas.brush();
    if (brush.style() != Qt::NoBrush) {
        // Opaque mode makes drawText fill the text's cell with the background colour.
        canvas.setBackgroundMode(Qt::OpaqueMode);
        canvas.setBackground(brush.color());
    }
    canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
    // Reset so that later drawing on the same painter is transparent again.
    canvas.setBackgroundMode(Qt::TransparentMode);
}

void TSVWord::PaintWord(QPainter& canvas)
{
    const QFont savedFont = canvas.font();
    const QColor fontColor = canvas.pen().color();
    // With no brush, the text cell stays transparent unless a fill below sets one.
    canvas.setBrush(Qt::NoBrush);

    QFont textFont = savedFont;
    if (ShownMarks().contains(PUNC_UNDERLINE))
        textFont.setUnderline(true);
    canvas.setFont(textFont);

    if (!m_expectedMarks.isEmpty())
        SetWordText(DerivedText());

    if (!(ShownParts() * colorParts()).isEmpty()) {
        // full is false, so label parts do not decide the fill.
        const QColor fill = toQColor(GetPartColor(ShownParts(), false));
        canvas.setPen(fill);
        canvas.setBrush(fill);
        // The brush stays set to the fill colour, so the text cell and the label cells are drawn
        // opaque in that colour.
        canvas.fillRect(BoundsRect(), fill);
    }
    canvas.setPen(fontColor);
    drawTextCell(canvas, TextLeft, TextTop, m_wordText);
    canvas.setFont(savedFont);

    paintLabels(canvas, fontColor);
    canvas.setFont(savedFont);
    canvas.setPen(fontColor);
}

void TSVWord::paintLabels(QPainter& canvas, const QColor& fontColor)
{
    const QFont font = labelFont(canvas.font());
    for (TSpeechPart part : kLabelDrawOrder) {
        if (!ShownParts().contains(part))
            continue;
        canvas.setFont(font);
        canvas.setPen(fontColor);
        const QString label = partLabel(part);
        const QFontMetrics metrics = canvas.fontMetrics();
        // Centres the label over the word. For example, with Width 60 and a label 40 wide, x is
        // Left + 10.
        const int x = Left + (Width - metrics.horizontalAdvance(label)) / 2;
        // The label row sits one label-font line above the word's text, in the room the layout
        // reserves above each line.
        drawTextCell(canvas, x, TextTop - metrics.height(), label);
    }
}

} // namespace diagram
