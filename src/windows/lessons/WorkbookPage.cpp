#include "lessons/WorkbookPage.h"

#include "lessons/ContentStore.h"
#include "platform/ListSelection.h"
#include "platform/TextScale.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QLabel* valueLabel(const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    // A name, author or copyright line is shown as written, never read as markup: markup
    // could make the label load any file the student can read.
    label->setTextFormat(Qt::PlainText);
    // Selectable, so the student can mark the text but never edit it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}
} // namespace

TWorkbookPage::TWorkbookPage(QWidget* parent)
    : QWidget(parent),
      m_book(QStringLiteral(":/assets/workbook.svg")) // drawn by the SVG icon engine
{
    listWorkbook = new QTreeWidget;
    listWorkbook->setObjectName(QStringLiteral("listWorkbook"));
    listWorkbook->setAccessibleName(QStringLiteral("Workbooks"));
    listWorkbook->setHeaderHidden(true);
    listWorkbook->setRootIsDecorated(false);
    listWorkbook->setColumnCount(1);
    listWorkbook->setColumnWidth(0, platform::scaled(500));
    listWorkbook->setIconSize(QSize(32, 32));
    listWorkbook->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont big = listWorkbook->font();
    big.setPixelSize(platform::scaled(19));
    listWorkbook->setFont(big);
    platform::selectFollowsCurrent(*listWorkbook);
    // The details follow the current item, which moves with the keyboard cursor, so they change as
    // the student arrows through the list.
    connect(listWorkbook, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { listWorkbookChange(current); });

    auto* panelWorkbook = new QWidget;
    panelWorkbook->setObjectName(QStringLiteral("panelWorkbook"));
    auto* details = new QFormLayout(panelWorkbook);
    details->setContentsMargins(16, 10, 16, 10);
    details->setHorizontalSpacing(16);
    lblWorkbookName = valueLabel(QStringLiteral("lblWorkbookName"));
    lblWorkbookAuthor = valueLabel(QStringLiteral("lblWorkbookAuthor"));
    lblWorkbookCopyright = valueLabel(QStringLiteral("lblWorkbookCopyright"));
    details->addRow(QStringLiteral("Workbook name"), lblWorkbookName);
    details->addRow(QStringLiteral("Author"), lblWorkbookAuthor);
    details->addRow(QStringLiteral("Copyright"), lblWorkbookCopyright);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(listWorkbook, 1);
    layout->addWidget(panelWorkbook);
}

void TWorkbookPage::clear()
{
    listWorkbook->clear();
    // listWorkbookChange ignores a null item, so the labels are emptied here rather than left
    // showing the last workbook.
    for (QLabel* label : {lblWorkbookName, lblWorkbookAuthor, lblWorkbookCopyright})
        label->clear();
}

void TWorkbookPage::addRow(const lessons::WorkbookRow& row)
{
    auto* item = new QTreeWidgetItem(QStringList{row.name, row.prefix, row.author, row.copyright});
    item->setIcon(Caption, m_book);
    listWorkbook->addTopLevelItem(item);
}

void TWorkbookPage::selectFirst()
{
    // An empty list has no first item, and then nothing happens; otherwise, if the item is not
    // already current, making it current fills the details through the signal above.
    if (QTreeWidgetItem* first = listWorkbook->topLevelItem(0))
        listWorkbook->setCurrentItem(first);
}

void TWorkbookPage::listWorkbookChange(QTreeWidgetItem* item)
{
    if (!item || item->columnCount() <= Copyright)
        return;
    lblWorkbookName->setText(item->text(Caption));
    lblWorkbookAuthor->setText(item->text(Author));
    lblWorkbookCopyright->setText(item->text(Copyright));
}
