#pragma once
// The body of the workbook page: the valid workbooks, each with its name, author and
// copyright shown below the list for the one under the cursor.

#include <QIcon>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
namespace lessons {
struct WorkbookRow;
}

class TWorkbookPage : public QWidget
{
    Q_OBJECT
public:
    // Columns of an item's hidden values, after its caption.
    enum Column
    {
        Caption,
        Prefix,
        Author,
        Copyright
    };

    explicit TWorkbookPage(QWidget* parent = nullptr);

    // Empties the list and its details.
    void clear();
    // Adds a workbook below the last one.
    void addRow(const lessons::WorkbookRow& row);
    // The cursor starts on the first workbook, so its details show and Enter opens it.
    void selectFirst();

    QTreeWidget* listWorkbook = nullptr;
    QLabel* lblWorkbookName = nullptr;
    QLabel* lblWorkbookAuthor = nullptr;
    QLabel* lblWorkbookCopyright = nullptr;

private:
    void listWorkbookChange(QTreeWidgetItem* item);

    QIcon m_book;
};
