#pragma once
// What every view of the reports window offers the window: its report's tables for CSV and
// print, its picture for print, and the notice an old database without attempts needs.

#include "print/ReportPrinting.h"
#include "reports/ReportTables.h"

#include <QWidget>

class QLabel;
class QTableWidget;
class QVBoxLayout;

namespace reports {

using print::ReportPicture;

class ReportView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    // "Class overview", "Student: Park, Kim (KIM)", ...; empty while the view shows nothing.
    virtual QString reportTitle() const = 0;
    virtual std::vector<ReportTable> tables() const = 0;
    virtual ReportPicture picture() const { return {}; }
    virtual void clear() = 0;

    // Shown while the database has no attempts to report.
    void showAttemptsMissing(bool missing);
    bool attemptsMissingShown() const;

protected:
    // The view's layout, under the notice.
    QVBoxLayout* body() const { return m_body; }

private:
    QLabel* m_notice;
    QVBoxLayout* m_body;
};

// A heading over a table.
QLabel* makeHeading(const QString& text, QWidget* parent);
// A read-only table with these column headers, rows selected whole.
QTableWidget* makeTable(const QString& objectName, const QStringList& headers, QWidget* parent);
// Fills a table with rows of text; the columns in `numeric` align right.
void fillTable(QTableWidget* table, const std::vector<QStringList>& rows,
               const QList<int>& numeric = {});
// The text of a table's cells, row by row (what the tests and the CSV compare).
std::vector<QStringList> tableText(const QTableWidget* table);

} // namespace reports
