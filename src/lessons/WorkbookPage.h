#pragma once
// The body of the workbook page: the valid workbooks, each with its name, author and
// copyright shown below the list for the one under the cursor.

#include <QWidget>
#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
namespace db {
class Database;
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

    // Lists the valid workbooks in their sort order; afterRow runs after every row.
    void fill(db::Database& database, const std::function<void()>& afterRow = {});

    QTreeWidget* listWorkbook = nullptr;
    QLabel* lblWorkbookName = nullptr;
    QLabel* lblWorkbookAuthor = nullptr;
    QLabel* lblWorkbookCopyright = nullptr;

private:
    void listWorkbookChange(QTreeWidgetItem* item);
};
