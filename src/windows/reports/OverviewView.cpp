/*
 * Builds the class overview page: a filter field and order chooser above a grid of students by
 * lessons, then a chart of the lessons' class averages. A report arrives through setOverview,
 * which sorts its rows by the chosen order, fills the item model row by row and hands the chart
 * its bars. Changing the order re-sorts the rows already held and refills without a new report,
 * while edits to the filter only emit filterChanged after a pause. m_shown, set by setOverview and
 * cleared by clear, decides whether the title, tables and picture are empty.
 */
#include "reports/OverviewView.h"

#include "platform/TextScale.h"
#include "reports/ChartWidgets.h"
#include "reports/ReportLook.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace reports {

namespace {

// Case-folded names compared as a tuple, last name first, so "adams" sorts before "Baker" and the
// user ID only breaks ties between identical names.
auto nameKey(const Student& student)
{
    return std::make_tuple(student.lastName.toCaseFolded(), student.firstName.toCaseFolded(),
                           student.userId.toCaseFolded());
}

// Every grid cell is read-only and centred unless told otherwise.
QStandardItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setTextAlignment(alignment);
    return item;
}

} // namespace

void sortRows(std::vector<OverviewRow>& rows, OverviewOrder order)
{
    // In score order a student with an average comes before one without, higher averages first (85
    // before 72); equal averages, including two students with none, fall through to the name key,
    // and stable_sort leaves rows that tie on every key in the order received.
    std::stable_sort(rows.begin(), rows.end(), [order](const OverviewRow& a, const OverviewRow& b) {
        if (order == OverviewOrder::ByScore && a.average != b.average) {
            if (!a.average || !b.average)
                return a.average.has_value();
            return *a.average > *b.average;
        }
        return nameKey(a.student) < nameKey(b.student);
    });
}

OverviewView::OverviewView(QWidget* parent) : ReportView(parent)
{
    setObjectName(QStringLiteral("viewOverview"));
    auto* controls = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("S&tudents:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("edtStudentFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Name or user ID"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setMinimumWidth(platform::scaled(120));
    m_filter->setMaximumWidth(platform::scaled(220));
    filterLabel->setBuddy(m_filter);
    auto* orderLabel = new QLabel(QStringLiteral("S&ort by:"), this);
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("cmbOrder"));
    m_order->addItem(QStringLiteral("Name"), int(OverviewOrder::ByName));
    m_order->addItem(QStringLiteral("Average score"), int(OverviewOrder::ByScore));
    orderLabel->setBuddy(m_order);
    controls->addWidget(filterLabel);
    controls->addWidget(m_filter);
    controls->addSpacing(16);
    controls->addWidget(orderLabel);
    controls->addWidget(m_order);
    controls->addSpacing(24);
    controls->addWidget(makeBandLegend(this), 1);
    body()->addLayout(controls);

    m_model = new QStandardItemModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridOverview"));
    m_grid->setAccessibleName(QStringLiteral("Class overview"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // Rows are one text line plus 8 pixels high, and the header keeps room for four wrapped lines
    // of a lesson title.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grid->horizontalHeader()->setMinimumHeight(4 * m_grid->fontMetrics().height() + 8);
    body()->addWidget(m_grid, 3);

    body()->addWidget(makeHeading(QStringLiteral("Class average by lesson"), this));
    m_chart = new BarChartWidget(this);
    body()->addWidget(m_chart, 1);

    // Each textChanged restarts the single-shot timer, so filterChanged fires once, 400 ms after
    // the last keystroke, with the trimmed text, rather than once per character.
    m_filterRest = new QTimer(this);
    m_filterRest->setSingleShot(true);
    m_filterRest->setInterval(400);
    connect(m_filter, &QLineEdit::textChanged, m_filterRest, qOverload<>(&QTimer::start));
    connect(m_filterRest, &QTimer::timeout, this,
            [this] { Q_EMIT filterChanged(m_filter->text().trimmed()); });
    // A new order only re-sorts the rows already held and refills the grid; no new report is asked
    // for.
    connect(m_order, &QComboBox::currentIndexChanged, this, [this] {
        sortRows(m_overview.students, order());
        fillGrid();
    });
}

OverviewOrder OverviewView::order() const
{
    // The chooser's items carry the OverviewOrder as int data, which this converts back.
    return OverviewOrder(m_order->currentData().toInt());
}

void OverviewView::setOrder(OverviewOrder order)
{
    m_order->setCurrentIndex(m_order->findData(int(order)));
}

QString OverviewView::filterText() const
{
    return m_filter->text().trimmed();
}

void OverviewView::setOverview(ClassOverview overview)
{
    m_overview = std::move(overview);
    m_shown = true;
    // Sorting before filling makes both the grid and overview() follow the chosen order.
    sortRows(m_overview.students, order());
    fillGrid();
    m_chart->setBars(lessonAverageBars(m_overview));
}

void OverviewView::clear()
{
    // With m_shown false, reportTitle, tables and picture stay empty until the next setOverview.
    m_overview = {};
    m_shown = false;
    m_model->clear();
    m_chart->setBars({});
}

void OverviewView::fillGrid()
{
    // QStandardItemModel::clear also drops the header labels, so they are rebuilt on every fill.
    m_model->clear();
    QStringList headers{QStringLiteral("Student"), QStringLiteral("Average")};
    for (const Lesson& lesson : m_overview.lessons)
        headers << lessonTitle(lesson);
    m_model->setHorizontalHeaderLabels(headers);
    // Header tooltips repeat each full lesson title, which may not fit the fixed lesson column
    // width.
    for (int i = 0; i < int(m_overview.lessons.size()); ++i)
        m_model->horizontalHeaderItem(leadingColumns + i)
            ->setToolTip(lessonTitle(m_overview.lessons[i]));

    for (const OverviewRow& row : m_overview.students) {
        QList<QStandardItem*> items{
            cell(studentName(row.student), Qt::AlignLeft | Qt::AlignVCenter),
            cell(scoreText(row.average))};
        // After the name and average cells, one band-coloured cell per standing, in the order the
        // row lists them.
        for (const LessonStanding& standing : row.lessons) {
            QStandardItem* item = cell(standingText(standing));
            item->setBackground(bandColor(standing.band));
            // Black text regardless of the palette, since it sits on the band's fixed light fill.
            item->setForeground(Qt::black);
            item->setToolTip(standingToolTip(standing));
            items << item;
        }
        m_model->appendRow(items);
    }

    const QStringList totalNames{QStringLiteral("Started"), QStringLiteral("Completed"),
                                 QStringLiteral("Average"), QStringLiteral("Median")};
    // The totals become four extra rows: row `line` takes the matching figure from every lesson's
    // totals, so with three lessons the Started row reads its label, a blank average cell, then
    // the three started counts.
    for (int line = 0; line < totalsRows; ++line) {
        QList<QStandardItem*> items{cell(totalNames[line], Qt::AlignLeft | Qt::AlignVCenter),
                                    cell(QString())};
        for (const LessonTotals& totals : m_overview.totals) {
            const QString texts[totalsRows] = {QString::number(totals.started),
                                               QString::number(totals.completed),
                                               scoreText(totals.average), scoreText(totals.median)};
            items << cell(texts[line]);
        }
        // Bold on grey sets the totals apart from the student rows.
        for (QStandardItem* item : items) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setBackground(QColor(0xe8, 0xe8, 0xe8));
        }
        m_model->appendRow(items);
    }
    // The name column fits its contents, the average column is at least 70 scaled pixels, and each
    // lesson column gets a fixed 96 scaled.
    m_grid->resizeColumnToContents(0);
    m_grid->setColumnWidth(1, std::max(platform::scaled(70), m_grid->columnWidth(1)));
    for (int column = leadingColumns; column < m_model->columnCount(); ++column)
        m_grid->setColumnWidth(column, platform::scaled(96));
}

QString OverviewView::reportTitle() const
{
    return m_shown ? QStringLiteral("Class overview") : QString();
}

std::vector<ReportTable> OverviewView::tables() const
{
    return m_shown ? tablesOf(m_overview) : std::vector<ReportTable>{};
}

ReportPicture OverviewView::picture() const
{
    // No picture without a report or without lessons to draw.
    if (!m_shown || m_overview.lessons.empty())
        return {};
    // The bars are computed here and copied into the painting lambda, so painting uses this copy
    // rather than the view's current report.
    const std::vector<ChartBar> bars = lessonAverageBars(m_overview);
    return {0.3,
            [bars](QPainter& painter, const QRectF& area) { paintBarChart(painter, area, bars); }};
}

} // namespace reports
