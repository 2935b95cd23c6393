/*
 * Builds the base widget that each report view sits in: a hidden notice label stacked above an
 * empty layout that subclasses fill through body(). Free helpers make the bold headings and
 * read-only tables that views place there, fill a table from rows of text, and read the cells back
 * as text, so what fillTable writes tableText returns row by row.
 */
#include "reports/ReportView.h"

#include "reports/ReportLook.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports {

ReportView::ReportView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_notice = new QLabel(attemptsMissingText(), this);
    m_notice->setObjectName(QStringLiteral("lblAttemptsMissing"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4ce; border: 1px solid #e0c060; padding: 6px; }"));
    m_notice->hide();
    layout->addWidget(m_notice);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the body all spare height, so the notice only takes the height it needs.
    layout->addLayout(m_body, 1);
}

void ReportView::showAttemptsMissing(bool missing)
{
    m_notice->setVisible(missing);
}

bool ReportView::attemptsMissingShown() const
{
    // isHidden reports the label's own shown or hidden state even while the dialog itself is not
    // on screen, where isVisible would say false.
    return !m_notice->isHidden();
}

QLabel* makeHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QTableWidget* makeTable(const QString& objectName, const QStringList& headers, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    // Row height follows the font: a 16-pixel line gives 24-pixel rows, so rows grow with larger
    // text.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setWordWrap(false);
    return table;
}

void fillTable(QTableWidget* table, const std::vector<QStringList>& rows, const QList<int>& numeric)
{
    // clearContents drops the old items but keeps the headers and column count; setRowCount then
    // shrinks or grows to the new rows, so empty rows leave an empty table.
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // value() gives an empty string past the end of a short row, so missing cells show
            // blank; cells beyond columnCount are never read.
            auto* item = new QTableWidgetItem(rows[row].value(column));
            if (numeric.contains(column))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
    }
    table->resizeColumnsToContents();
}

std::vector<QStringList> tableText(const QTableWidget* table)
{
    std::vector<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            // A cell without an item reads as an empty string, so each row returned has exactly
            // columnCount entries.
            cells << (item ? item->text() : QString());
        }
        rows.push_back(cells);
    }
    return rows;
}

} // namespace reports
