#include "platform/RtfFormatting.h"

#include <QTextOption>

#include <algorithm>

namespace platform::rtf {

namespace {
// Twips (1/1440 inch) to the document's layout units, which are pixels at 96 per inch.
qreal pixels(int twips)
{
    return twips / 15.0;
}

// Nonsensical sizes from broken input stay within what a page can show.
constexpr int minHalfPoints = 2;
constexpr int maxHalfPoints = 1000;
constexpr int maxTwips = 1440 * 22; // wider than any page
// Space of more than an inch before or after a paragraph only pushes the rest out of sight.
constexpr int maxSpacingTwips = 1440;
} // namespace

void FontTable::add(int number, FontEntry entry)
{
    entry.name = entry.name.trimmed();
    if (entry.name.isEmpty())
        return;
    if (m_fonts.size() >= static_cast<size_t>(maxTableEntries) && !m_fonts.contains(number))
        return;
    m_fonts[number] = std::move(entry);
}

const FontEntry* FontTable::find(int number) const
{
    const auto found = m_fonts.find(number);
    return found == m_fonts.end() ? nullptr : &found->second;
}

void ColorTable::add(std::optional<QColor> color)
{
    if (m_colors.size() < maxTableEntries)
        m_colors.append(color);
}

std::optional<QColor> ColorTable::find(int index) const
{
    if (index <= 0 || index >= m_colors.size())
        return std::nullopt;
    return m_colors.at(index);
}

QTextCharFormat charFormat(const CharacterProperties& p, int defaultFont, const FontTable& fonts,
                           const ColorTable& colors)
{
    QTextCharFormat format;
    format.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(p.italic);
    format.setFontUnderline(p.underline);
    format.setFontStrikeOut(p.strike);
    format.setFontPointSize(std::clamp(p.halfPoints, minHalfPoints, maxHalfPoints) / 2.0);
    if (p.verticalPosition == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.verticalPosition == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (p.capitals == 1)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (p.capitals == 2)
        format.setFontCapitalization(QFont::SmallCaps);
    if (const FontEntry* font = fonts.find(p.font < 0 ? defaultFont : p.font)) {
        format.setFontFamilies(QStringList{font->name});
        format.setFontStyleHint(font->hint);
    }
    if (const auto color = colors.find(p.foreground))
        format.setForeground(*color);
    if (const auto color = colors.find(p.background))
        format.setBackground(*color);
    return format;
}

QTextBlockFormat blockFormat(const ParagraphProperties& p)
{
    QTextBlockFormat format;
    static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                   Qt::AlignJustify};
    format.setAlignment(alignments[std::clamp(p.alignment, 0, 3)]);
    const auto clampTwips = [](int twips) { return std::clamp(twips, -maxTwips, maxTwips); };
    format.setLeftMargin(pixels(std::clamp(p.leftTwips, 0, maxTwips)));
    format.setRightMargin(pixels(std::clamp(p.rightTwips, 0, maxTwips)));
    format.setTextIndent(pixels(clampTwips(p.firstTwips)));
    format.setTopMargin(pixels(std::clamp(p.beforeTwips, 0, maxSpacingTwips)));
    format.setBottomMargin(pixels(std::clamp(p.afterTwips, 0, maxSpacingTwips)));
    // Only proportional spacing maps cleanly; exact and minimum heights keep Qt's own.
    if (p.lineMultiple && p.lineSpacing > 0)
        format.setLineHeight(std::min(p.lineSpacing, 240 * 10) * 100.0 / 240,
                             QTextBlockFormat::ProportionalHeight);

    // RTF measures tab stops from the text column's left edge, Qt from the start of the line:
    // they are placed for the first line, where tabs after bullets and numbers stand.
    const int lineStart = std::clamp(p.leftTwips, 0, maxTwips) + clampTwips(p.firstTwips);
    QList<QTextOption::Tab> tabs;
    const auto addTab = [&](int twips) {
        if (const int fromLineStart = std::clamp(twips, 0, maxTwips) - lineStart; fromLineStart > 0)
            tabs.append(QTextOption::Tab(pixels(fromLineStart), QTextOption::LeftTab));
    };
    for (int twips : p.tabTwips)
        addTab(twips);
    // A hanging indent ends in a tab stop, as word processors lay out "bullet, tab, text".
    if (p.firstTwips < 0)
        addTab(p.leftTwips);
    if (!tabs.isEmpty()) {
        std::sort(tabs.begin(), tabs.end(),
                  [](const QTextOption::Tab& a, const QTextOption::Tab& b) {
                      return a.position < b.position;
                  });
        tabs.erase(std::unique(tabs.begin(), tabs.end()), tabs.end());
        format.setTabPositions(tabs);
    }
    return format;
}

} // namespace platform::rtf
