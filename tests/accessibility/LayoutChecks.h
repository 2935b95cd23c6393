#pragma once
// What a user with larger text would see wrong in a shown window: a label or button whose
// text needs more room than it has, and controls that lie over one another.

#include "WidgetWalk.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace walk {

inline QString withoutAccelerator(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The room the widget's text needs beyond what it has, empty when it fits. A few pixels of
// rounding are forgiven.
inline QString shortOfRoom(QWidget* widget)
{
    constexpr int slack = 1;
    QSize needed;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return {};
        // What the label itself asks a layout for: its text on one line, or wrapped at
        // the width it has.
        needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                   : label->minimumSizeHint();
    } else if (qobject_cast<QPushButton*>(widget) || qobject_cast<QCheckBox*>(widget) ||
               qobject_cast<QRadioButton*>(widget)) {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (button->text().isEmpty())
            return {};
        needed = button->sizeHint();
        if (qobject_cast<QPushButton*>(widget)) {
            // A push button's text needs its width plus a little air, not the style's padding.
            const QFontMetrics metrics(button->font());
            needed = QSize(metrics.horizontalAdvance(withoutAccelerator(button->text())) + 8,
                           metrics.height() + 4);
        }
    } else {
        return {};
    }
    if (needed.width() <= widget->width() + slack && needed.height() <= widget->height() + slack)
        return {};
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(describe(widget), withoutAccelerator(widget->property("text").toString()).left(40))
        .arg(needed.width())
        .arg(needed.height())
        .arg(widget->width())
        .arg(widget->height());
}

// Each column heading and cell of a list whose text is wider than its column.
inline QStringList cutCells(QTreeWidget* list)
{
    QStringList cut;
    const auto check = [&](const QTreeWidgetItem* item, const QFont& font, const QString& where) {
        for (int column = 0; column < list->columnCount(); ++column) {
            const int needed = QFontMetrics(font).horizontalAdvance(item->text(column)) + 8;
            if (!item->text(column).isEmpty() && needed > list->columnWidth(column))
                cut << QStringLiteral("%1 %2 \"%3\" needs %4, has %5")
                           .arg(describe(list), where, item->text(column))
                           .arg(needed)
                           .arg(list->columnWidth(column));
        }
    };
    check(list->headerItem(), list->header()->font(), QStringLiteral("heading"));
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        check(list->topLevelItem(row), list->font(), QStringLiteral("row"));
    return cut;
}

inline QStringList cutTexts(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : shownWidgets(window)) {
        if (const QString shortfall = shortOfRoom(widget); !shortfall.isEmpty())
            cut << shortfall;
        if (auto* list = qobject_cast<QTreeWidget*>(widget))
            cut << cutCells(list);
    }
    return cut;
}

// A control a user reads or works: covers, frames and pictures may lie under or over others.
inline bool isControl(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(widget) || isInputField(widget) ||
           qobject_cast<const QAbstractItemView*>(widget);
}

// Each pair of shown controls of one parent whose places overlap.
inline QStringList overlaps(QWidget* window)
{
    QStringList found;
    for (QWidget* parent : shownWidgets(window)) {
        QList<QWidget*> controls;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (shownIn(child, window) && isControl(child))
                controls << child;
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                if (controls[i]->geometry().intersects(controls[j]->geometry()))
                    found << describe(controls[i]) + QStringLiteral(" and ") +
                                 describe(controls[j]);
    }
    return found;
}

} // namespace walk
