#pragma once
// The class overview: students by the lessons of a workbook, each cell the lesson's score
// coloured by its band and dated on hover, the lessons' totals under the students, and a bar
// chart of the lessons' averages. Sorting happens here, on the rows received; the student
// filter asks the window for a new report, since the totals depend on it.

#include "reports/ReportView.h"

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTimer;

namespace reports {

class BarChartWidget;

// The rows in an order: by last name, first name and user ID; or by average score, highest
// first, students without a completed lesson last (by name among equals).
void sortRows(std::vector<OverviewRow>& rows, OverviewOrder order);

class OverviewView : public ReportView
{
    Q_OBJECT
public:
    explicit OverviewView(QWidget* parent = nullptr);

    void setOverview(ClassOverview overview);
    // The report as shown: its students in the chosen order.
    const ClassOverview& overview() const { return m_overview; }
    OverviewOrder order() const;
    void setOrder(OverviewOrder order);
    QString filterText() const;

    QString reportTitle() const override;
    std::vector<ReportTable> tables() const override;
    ReportPicture picture() const override;
    void clear() override;

    QTableView* grid() const { return m_grid; }
    QStandardItemModel* model() const { return m_model; }
    BarChartWidget* chart() const { return m_chart; }
    QComboBox* orderChooser() const { return m_order; }
    QLineEdit* filterField() const { return m_filter; }

    // Rows of the grid under the students: started, completed, average, median.
    static constexpr int totalsRows = 4;
    // Columns before the lessons: the student and their average.
    static constexpr int leadingColumns = 2;

Q_SIGNALS:
    // The filter text has rested for a moment after a change.
    void filterChanged(const QString& text);

private:
    void fillGrid();

    ClassOverview m_overview;
    bool m_shown = false;
    QLineEdit* m_filter;
    QComboBox* m_order;
    QTimer* m_filterRest;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    BarChartWidget* m_chart;
};

} // namespace reports
