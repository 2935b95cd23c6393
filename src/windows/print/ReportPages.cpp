/*
 * Lays out a report on a paged device in two passes. The Layout constructor measures everything
 * with the painter's device metrics and places blocks onto a list of pages, and then paint draws
 * each page's frame and blocks. Each table's column widths are computed once during placement, and
 * both row-height measurement and painting read them, so the two always agree. Placement must
 * finish before any painting because every page's footer shows the total page count. Layout keeps
 * a reference to the job, so the job must outlive it.
 */
#include "print/ReportPages.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace print {

namespace {

// One thing placed on a page: the picture, a table's title, its header row or one of its rows.
struct Block
{
    // A Picture block has table -1. Title, Note and Header blocks name their table, and only a Row
    // block also names its row. top is set when the block is placed, and both top and height are
    // in device units.
    enum Kind
    {
        Picture,
        Title,
        Note,
        Header,
        Row
    } kind;
    int table = -1;
    int row = -1;
    double top = 0;
    double height = 0;
};

struct Fonts
{
    QFont body, bold, title;
};

// Picks the cells a block draws: the header texts for a Header block, otherwise the row the block
// names. It must only be called for Header or Row blocks, because other kinds have row -1.
const QStringList& cellsOf(const reports::ReportTable& table, const Block& block)
{
    return block.kind == Block::Header ? table.headers : table.rows[block.row];
}

// Column widths that fit `width`: each column its widest text, and when they do not fit the
// narrow ones keep theirs and the wide ones share what is left.
std::vector<double> columnWidths(const reports::ReportTable& table, const QFontMetricsF& metrics,
                                 const QFontMetricsF& boldMetrics, double width, double padding)
{
    // The header list sets the column count. Extra cells in a row are ignored, and a short row
    // reads as empty through value(c).
    const int columns = int(table.headers.size());
    std::vector<double> natural(columns, 0);
    for (int c = 0; c < columns; ++c) {
        natural[c] = boldMetrics.horizontalAdvance(table.headers[c]);
        for (const QStringList& row : table.rows)
            natural[c] = std::max(natural[c], metrics.horizontalAdvance(row.value(c)));
        // Padding on both sides is part of the natural width, so a fixed column keeps room for it.
        natural[c] += 2 * padding;
    }
    std::vector<double> widths = natural;
    std::vector<bool> fixed(columns, false);
    double left = width;
    int open = columns;
    // Repeats until a pass fixes nothing. For example, with width 600 and natural widths 50, 100,
    // 400 and 300, the first share is 150, which fixes 50 and 100 and leaves 450 for 2 columns.
    // The next share is 225, which fixes nothing, so the widths become 50, 100, 225 and 225.
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const double share = left / open;
        for (int c = 0; c < columns; ++c)
            if (!fixed[c] && natural[c] <= share) {
                fixed[c] = true;
                left -= natural[c];
                --open;
                changed = true;
            }
    }
    // Only unfixed columns divide by open, so this never runs when open is 0. When every column
    // fits, the widths stay natural and their total may fall short of the width.
    for (int c = 0; c < columns; ++c)
        if (!fixed[c])
            widths[c] = left / open;
    return widths;
}

class Layout
{
public:
    Layout(QPainter& painter, const ReportJob& job, const QRectF& page) : m_job(job), m_page(page)
    {
        // Fonts follow the painter's family at fixed point sizes. They are measured against the
        // device, so a high-resolution printer gives large pixel values.
        m_fonts.body = QFont(painter.font().family(), 9);
        m_fonts.bold = m_fonts.body;
        m_fonts.bold.setBold(true);
        m_fonts.title = QFont(painter.font().family(), 14, QFont::Bold);
        const QFontMetricsF body(m_fonts.body, painter.device());
        m_padding = body.height() * 0.3;
        // The header band holds the title line, the workbook line (1.2 body lines), the rule 0.3
        // lines below it and a gap. The footer band holds one text line plus a gap.
        m_headerHeight =
            QFontMetricsF(m_fonts.title, painter.device()).height() + body.height() * 2.2;
        m_footerHeight = body.height() * 2;
        m_bodyTop = page.top() + m_headerHeight;
        m_bodyBottom = page.bottom() - m_footerHeight;
        // Placement runs here, before paint, so m_pages.size() is known for "Page N of M".
        place(painter);
    }

    void paint(QPainter& painter, QPagedPaintDevice& device) const
    {
        for (std::size_t number = 0; number < m_pages.size(); ++number) {
            // The first page already exists once the painter has begun, so a new page is opened
            // only between pages.
            if (number > 0)
                device.newPage();
            paintFrame(painter, int(number) + 1);
            for (const Block& block : m_pages[number])
                paintBlock(painter, block);
        }
    }

private:
    void place(QPainter& painter)
    {
        const QFontMetricsF metrics(m_fonts.body, painter.device());
        const QFontMetricsF boldMetrics(m_fonts.bold, painter.device());
        m_pages.emplace_back();
        double y = m_bodyTop;
        // keepWithNext reserves three extra body lines, so a title, note or header row does not
        // end a page without the row that follows it. A break happens only on a page that already
        // has blocks, so a block taller than the body still lands on an empty page instead of
        // opening pages forever.
        auto put = [&](Block block, bool keepWithNext) {
            const double needed = block.height + (keepWithNext ? metrics.height() * 3 : 0);
            if (y + needed > m_bodyBottom && !m_pages.back().empty()) {
                m_pages.emplace_back();
                y = m_bodyTop;
                // A table that runs over shows its header row again.
                if (block.kind == Block::Row) {
                    // The repeated header is measured with the bold metrics, the same way as the
                    // first header row.
                    Block header{Block::Header, block.table, -1, y,
                                 rowHeight(block.table, -1, boldMetrics)};
                    m_pages.back().push_back(header);
                    y += header.height;
                }
            }
            block.top = y;
            m_pages.back().push_back(block);
            y += block.height;
        };
        if (m_job.picture.aspect > 0 && m_job.picture.paint) {
            // The picture takes the page width times its aspect, but never more than 60% of the
            // body height. One body line is added below it as a gap.
            const double height =
                std::min(m_page.width() * m_job.picture.aspect, (m_bodyBottom - m_bodyTop) * 0.6);
            put({Block::Picture, -1, -1, 0, height + metrics.height()}, false);
        }
        for (int t = 0; t < int(m_job.tables.size()); ++t) {
            const reports::ReportTable& table = m_job.tables[t];
            // Widths are pushed before the table's header and rows are measured, because rowHeight
            // reads m_widths[t].
            m_widths.push_back(
                columnWidths(table, metrics, boldMetrics, m_page.width(), m_padding));
            put({Block::Title, t, -1, 0, boldMetrics.height() * 1.8}, true);
            if (!table.note.isEmpty())
                put({Block::Note, t, -1, 0,
                     metrics.boundingRect(QRectF(0, 0, m_page.width(), 1e6), Qt::TextWordWrap,
                                          table.note)
                             .height() +
                         m_padding},
                    true);
            put({Block::Header, t, -1, 0, rowHeight(t, -1, boldMetrics)}, true);
            for (int r = 0; r < int(table.rows.size()); ++r)
                put({Block::Row, t, r, 0, rowHeight(t, r, metrics)}, false);
            // This leaves a line of space after each table. If it pushes y past the bottom, the
            // next put starts a new page.
            y += metrics.height();
        }
    }

    // A negative row means the header row. The height is the tallest wrapped cell at its column's
    // inner width, at least one line, plus padding above and below.
    double rowHeight(int table, int row, const QFontMetricsF& metrics) const
    {
        const reports::ReportTable& t = m_job.tables[table];
        const QStringList& cells = row < 0 ? t.headers : t.rows[row];
        double height = metrics.height();
        // Stops at the shorter of the cell list and the width list, so a row with extra cells
        // cannot index past the widths.
        for (int c = 0; c < int(cells.size()) && c < int(m_widths[table].size()); ++c)
            height = std::max(
                height, metrics
                            .boundingRect(QRectF(0, 0, m_widths[table][c] - 2 * m_padding, 1e6),
                                          Qt::TextWordWrap, cells[c])
                            .height());
        return height + 2 * m_padding;
    }

    void paintFrame(QPainter& painter, int number) const
    {
        const QFontMetricsF titleMetrics(m_fonts.title, painter.device());
        const QFontMetricsF metrics(m_fonts.body, painter.device());
        painter.setPen(Qt::black);
        painter.setFont(m_fonts.title);
        QRectF line(m_page.left(), m_page.top(), m_page.width(), titleMetrics.height());
        // The title and the school share the first line, drawn left- and right-aligned in the same
        // rectangle.
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, m_job.title);
        painter.setFont(m_fonts.bold);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, m_job.school);
        painter.setFont(m_fonts.body);
        line = QRectF(m_page.left(), line.bottom(), m_page.width(), metrics.height() * 1.2);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Workbook: ") + m_job.workbook);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                         m_job.date.toString(QStringLiteral("yyyy-MM-dd")));
        painter.drawLine(QPointF(m_page.left(), line.bottom() + metrics.height() * 0.3),
                         QPointF(m_page.right(), line.bottom() + metrics.height() * 0.3));
        // The footer sits on the last body-font line of the page, inside the footer band reserved
        // below m_bodyBottom.
        const QRectF foot(m_page.left(), m_page.bottom() - metrics.height(), m_page.width(),
                          metrics.height());
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(number).arg(m_pages.size()));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("The Syntavo"));
    }

    void paintBlock(QPainter& painter, const Block& block) const
    {
        if (block.kind == Block::Picture) {
            // The picture callback receives the body font, and it may measure with the painter's
            // current font.
            painter.setFont(m_fonts.body);
            m_job.picture.paint(painter, QRectF(m_page.left(), block.top, m_page.width(),
                                                block.height - m_padding * 3));
            return;
        }
        const reports::ReportTable& table = m_job.tables[block.table];
        if (block.kind == Block::Note) {
            QFont italic = m_fonts.body;
            italic.setItalic(true);
            painter.setFont(italic);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(m_page.left(), block.top, m_page.width(), block.height),
                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, table.note);
            return;
        }
        if (block.kind == Block::Title) {
            painter.setFont(m_fonts.bold);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(m_page.left(), block.top, m_page.width(), block.height),
                             Qt::AlignLeft | Qt::AlignBottom, table.title);
            return;
        }
        painter.setFont(block.kind == Block::Header ? m_fonts.bold : m_fonts.body);
        const QStringList& cells = cellsOf(table, block);
        const std::vector<double>& widths = m_widths[block.table];
        // A row is only as wide as its columns' sum, so the header fill and the rule stop where
        // the table ends.
        const double width = std::accumulate(widths.begin(), widths.end(), 0.0);
        const QRectF row(m_page.left(), block.top, width, block.height);
        if (block.kind == Block::Header)
            painter.fillRect(row, QColor(0xe8, 0xe8, 0xe8));
        painter.setPen(QColor(0xbb, 0xbb, 0xbb));
        painter.drawLine(row.bottomLeft(), row.bottomRight());
        painter.setPen(Qt::black);
        double x = m_page.left();
        for (int c = 0; c < int(widths.size()); ++c) {
            const QRectF cell(x + m_padding, block.top + m_padding, widths[c] - 2 * m_padding,
                              block.height - 2 * m_padding);
            // value(c) draws an empty cell where a row has fewer cells than there are columns.
            painter.drawText(cell, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, cells.value(c));
            x += widths[c];
        }
    }

    const ReportJob& m_job;
    QRectF m_page;
    Fonts m_fonts;
    double m_padding = 0, m_headerHeight = 0, m_footerHeight = 0, m_bodyTop = 0, m_bodyBottom = 0;
    std::vector<std::vector<double>> m_widths; // per table
    std::vector<std::vector<Block>> m_pages;
};

} // namespace

bool paintReport(QPagedPaintDevice& device, const ReportJob& job, QString& problem)
{
    QPainter painter;
    // A failed begin leaves nothing painted, and problem gets a message the user can read.
    if (!painter.begin(&device)) {
        problem = QStringLiteral("The report could not be printed: the printer or file could not "
                                 "be opened.");
        return false;
    }
    // The page rectangle is the device's paintable size in its own pixels, starting at the origin.
    const QRectF page(0, 0, device.width(), device.height());
    const Layout layout(painter, job, page);
    layout.paint(painter, device);
    // The result is end()'s own result, so a failure while finishing the output also reports
    // false. In that case problem is left unchanged.
    return painter.end();
}

} // namespace print
