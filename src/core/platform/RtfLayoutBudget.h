#pragma once
// Keeps a page within what Qt's text layout handles: an estimate, from above, of the height the
// text takes at a narrow column, and counts of paragraphs, tabs and runs of one format. Qt's layout
// never returns from a document taller than about 8.4 million pixels (2^23), and every paragraph
// costs time of its own.

#include <QStringView>
#include <QTextBlockFormat>

namespace platform::rtf {

class LayoutBudget
{
public:
    // The estimate lays text out this wide, narrower than any view that shows a page.
    static constexpr qreal referenceWidth = 400;
    // About four thousand screens; a quarter of the height at which Qt's layout stops returning,
    // which leaves room for fonts taller or wider than the estimate assumes. A page of a
    // megabyte of plain words at 12 points is within all three bounds.
    static constexpr qreal maxHeight = 2'000'000;
    static constexpr qreal maxLines = 100'000;
    static constexpr int maxParagraphs = 5'000;
    // Qt lays out the tabs of a paragraph with tab stops of its own in time that grows with
    // the square of their number.
    static constexpr int maxTabsPerParagraph = 64;
    static constexpr int maxTabs = 20'000;
    // Runs of text in one format: each costs a few microseconds to insert and to lay out.
    static constexpr int maxRuns = 50'000;

    // Counts a run of text in a font of pointSize into the open paragraph, laid out as format
    // says, and returns how many of its characters fit; the rest are not to be shown.
    qsizetype take(QStringView text, qreal pointSize, const QTextBlockFormat& format);

    // Closes the open paragraph with the format of its mark (an empty one is in a font of
    // pointSize). False when it does not fit: then the paragraph is to be laid out with
    // fallback, the format the text was counted with, and nothing may follow it.
    bool close(const QTextBlockFormat& format, qreal pointSize);
    // Whether another paragraph may follow.
    bool roomForParagraph() const { return m_paragraphs < maxParagraphs; }
    bool openHasText() const { return m_open.hasText; }
    // The format the open paragraph's text was last counted with.
    const QTextBlockFormat& countedFormat() const { return m_counted; }

private:
    struct Paragraph
    {
        qsizetype characters = 0;
        int lineBreaks = 0;
        int tabs = 0;
        qreal advance = 0;    // the widest the characters could be, side by side
        qreal emPixels = 0;   // the largest font's size in pixels
        bool hasText = false; // an empty paragraph is one line of its mark's font
    };

    struct Extent
    {
        qreal lines = 0;
        qreal height = 0;
    };

    static Extent extent(const Paragraph& paragraph, const QTextBlockFormat& format);
    bool fits(const Extent& open) const;

    Extent m_closed;
    int m_paragraphs = 0;
    int m_tabs = 0;
    int m_runs = 0;
    Paragraph m_open;
    QTextBlockFormat m_counted;
};

} // namespace platform::rtf
