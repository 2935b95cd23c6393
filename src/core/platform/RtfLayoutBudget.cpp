#include "platform/RtfLayoutBudget.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace platform::rtf {

namespace {
// Line height in ems: the fonts a page uses need about 1.15.
constexpr qreal lineHeightEms = 1.2;

qreal emPixels(qreal pointSize)
{
    return pointSize * 96.0 / 72.0;
}

qreal lineWidth(const QTextBlockFormat& format)
{
    return LayoutBudget::referenceWidth - format.leftMargin() - format.rightMargin() -
           std::max<qreal>(format.textIndent(), 0);
}
} // namespace

// Greedy line breaking puts more than a line's width on any two lines that follow each other
// (the second one's first word did not fit on the first), so lines are fewer than twice the
// text's width over the line's, plus one; and never more than one a character.
LayoutBudget::Extent LayoutBudget::extent(const Paragraph& paragraph,
                                          const QTextBlockFormat& format)
{
    const qreal width = lineWidth(format);
    qreal wrapped = qreal(paragraph.characters);
    if (width >= paragraph.emPixels)
        wrapped = std::min(wrapped, std::ceil(2 * paragraph.advance / width));
    const qreal lines = paragraph.lineBreaks + 1 + wrapped;
    qreal lineHeight = paragraph.emPixels * lineHeightEms;
    if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        lineHeight *= std::max<qreal>(format.lineHeight(), 100) / 100;
    return {lines, format.topMargin() + format.bottomMargin() + lines * lineHeight};
}

bool LayoutBudget::fits(const Extent& open) const
{
    return m_closed.lines + open.lines <= maxLines && m_closed.height + open.height <= maxHeight;
}

qsizetype LayoutBudget::take(QStringView text, qreal pointSize, const QTextBlockFormat& format)
{
    m_counted = format;
    if (m_runs == maxRuns)
        return 0;
    ++m_runs;
    Paragraph paragraph = m_open;
    const qreal em = emPixels(pointSize);
    paragraph.emPixels = std::max(paragraph.emPixels, em);
    paragraph.hasText = true;
    qsizetype taken = 0;
    for (const QChar c : text) {
        if (c == QChar::LineSeparator) {
            ++paragraph.lineBreaks;
        } else {
            if (c == u'\t' && (++paragraph.tabs > maxTabsPerParagraph || m_tabs == maxTabs))
                break;
            ++paragraph.characters;
            // A tab may reach to the end of the line; any other character is at most an em wide.
            paragraph.advance += c == u'\t' ? std::max(lineWidth(format), em) : em;
        }
        if (!fits(extent(paragraph, format)))
            break;
        m_open = paragraph;
        m_tabs += c == u'\t';
        ++taken;
    }
    return taken;
}

bool LayoutBudget::close(const QTextBlockFormat& format, qreal pointSize)
{
    Paragraph paragraph = m_open;
    if (!paragraph.hasText)
        paragraph.emPixels = emPixels(pointSize);
    m_open = Paragraph{};
    ++m_paragraphs;
    Extent closed = extent(paragraph, format);
    const bool markFits = fits(closed);
    // Otherwise the text keeps the format it was counted with, and fitted with.
    if (!markFits)
        closed = paragraph.hasText ? extent(paragraph, m_counted) : Extent{};
    m_closed.lines += closed.lines;
    m_closed.height += closed.height;
    if (markFits)
        return true;
    m_paragraphs = maxParagraphs;
    return false;
}

} // namespace platform::rtf
