#pragma once
// The body of the lesson page: the open workbook's lessons with the date each was started
// and completed and its score; the lesson id and certificate flag ride along with each row.

#include "lessons/LessonList.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
namespace config {
class SettingsStore;
}

class TLessonPage : public QWidget
{
    Q_OBJECT
public:
    enum Column
    {
        Lesson,
        Started,
        Completed,
        Score
    };

    explicit TLessonPage(QWidget* parent = nullptr);

    void addRow(const TLessonRow& row);
    void clear();

    // The item with the keyboard focus mark opens; the selected item is refreshed and
    // decides the Certificate button. They differ when the focus moves without selecting.
    QTreeWidgetItem* focusedItem() const;
    QTreeWidgetItem* selectedItem() const;

    static TLessonRow rowOf(const QTreeWidgetItem* item);
    static void showRow(QTreeWidgetItem* item, const TLessonRow& row);

    void restoreColumnWidths(config::SettingsStore& store);
    void saveColumnWidths(config::SettingsStore& store) const;

    QTreeWidget* listLesson = nullptr;
};
