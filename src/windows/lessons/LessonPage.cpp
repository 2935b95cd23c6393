/*
 * Lists the open workbook's lessons in four columns, one top-level item per lesson, and keeps each
 * lesson's id and certificate value as hidden data on the Lesson column. showRow writes a row into
 * an item and rowOf reads the same fields back, so the two must stay in step. Column widths are
 * multiplied by the text scale when shown and divided by it when saved.
 */
#include "lessons/LessonPage.h"

#include "config/SettingKeys.h"
#include "config/SettingsStore.h"
#include "platform/ListSelection.h"
#include "platform/TextScale.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace keys = config::settings;

namespace {

// The values each row carries besides its columns.
constexpr int lessonIdRole = Qt::UserRole;
// Both values sit on the Lesson column; rowOf must read them from the column that showRow writes
// them to.
constexpr int printCertificateRole = Qt::UserRole + 1;

// Indexed by Column, so the order must stay Lesson, Started, Completed, Score; each loop runs from
// Lesson to Score over these entries.
const config::IntegerSetting* const columnWidths[] = {&keys::lessonWidth, &keys::begDateWidth,
                                                      &keys::endDateWidth, &keys::scoreWidth};

} // namespace

TLessonPage::TLessonPage(QWidget* parent) : QWidget(parent)
{
    listLesson = new QTreeWidget;
    listLesson->setObjectName(QStringLiteral("listLesson"));
    listLesson->setAccessibleName(QStringLiteral("Lessons"));
    listLesson->setRootIsDecorated(false);
    listLesson->setUniformRowHeights(true);
    listLesson->setAllColumnsShowFocus(true);
    listLesson->setSelectionMode(QAbstractItemView::SingleSelection);
    listLesson->setSelectionBehavior(QAbstractItemView::SelectRows);
    listLesson->setEditTriggers(QAbstractItemView::NoEditTriggers);
    platform::selectFollowsCurrent(*listLesson);
    listLesson->setHeaderLabels({QStringLiteral("Lesson"), QStringLiteral("Started"),
                                 QStringLiteral("Completed"), QStringLiteral("Score")});
    // The Score column keeps its set width rather than stretching to the view's right edge.
    listLesson->header()->setStretchLastSection(false);
    listLesson->header()->setSectionsMovable(false);
    listLesson->headerItem()->setTextAlignment(Score, Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = listLesson->font();
    bold.setBold(true);
    bold.setPixelSize(platform::scaled(16));
    listLesson->setFont(bold);
    for (int column = Lesson; column <= Score; ++column)
        listLesson->setColumnWidth(column, platform::scaled(columnWidths[column]->defaultValue));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listLesson);
}

void TLessonPage::clear()
{
    listLesson->clear();
}

void TLessonPage::addRow(const TLessonRow& row)
{
    auto* item = new QTreeWidgetItem;
    // The header's alignment does not carry over to the cells, so each item right-aligns its own
    // score.
    item->setTextAlignment(Score, Qt::AlignRight | Qt::AlignVCenter);
    showRow(item, row);
    listLesson->addTopLevelItem(item);
}

QTreeWidgetItem* TLessonPage::focusedItem() const
{
    return listLesson->currentItem();
}

QTreeWidgetItem* TLessonPage::selectedItem() const
{
    const QList<QTreeWidgetItem*> selected = listLesson->selectedItems();
    // Single selection leaves at most one item; when none is selected the result is null.
    return selected.isEmpty() ? nullptr : selected.first();
}

TLessonRow TLessonPage::rowOf(const QTreeWidgetItem* item)
{
    TLessonRow row;
    row.caption = item->text(Lesson);
    row.started = item->text(Started);
    row.completed = item->text(Completed);
    row.score = item->text(Score);
    // An item that was never given these values yields 0 for the id and an empty string for the
    // certificate.
    row.lessonID = item->data(Lesson, lessonIdRole).toInt();
    row.printCertificate = item->data(Lesson, printCertificateRole).toString();
    return row;
}

void TLessonPage::showRow(QTreeWidgetItem* item, const TLessonRow& row)
{
    item->setText(Lesson, row.caption);
    item->setText(Started, row.started);
    item->setText(Completed, row.completed);
    item->setText(Score, row.score);
    item->setData(Lesson, lessonIdRole, row.lessonID);
    item->setData(Lesson, printCertificateRole, row.printCertificate);
}

// The settings keep the widths as laid out for 10-point text, so that they fit whatever size
// the text is when they are read back.
void TLessonPage::restoreColumnWidths(config::SettingsStore& store)
{
    config::SettingsStore::Session session(store);
    for (int column = Lesson; column <= Score; ++column)
        listLesson->setColumnWidth(column, platform::scaled(store.read(*columnWidths[column])));
}

void TLessonPage::saveColumnWidths(config::SettingsStore& store) const
{
    config::SettingsStore::Session session(store);
    for (int column = Lesson; column <= Score; ++column) {
        const config::IntegerSetting& setting = *columnWidths[column];
        // Dividing by the text scale undoes the scaling done on restore: at a scale of 1.5, a
        // 300-pixel column is stored as 200.
        store.writeInteger(
            QLatin1String(setting.section), QLatin1String(setting.name),
            int(std::lround(listLesson->columnWidth(column) / platform::textScale())));
    }
}
