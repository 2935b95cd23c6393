/*
 * Ties a view's selection to its current index through a currentChanged connection whose context
 * is the view, so the tie lasts as long as the view does.
 */
#include "platform/ListSelection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace platform {

void selectFollowsCurrent(QAbstractItemView& view)
{
    QItemSelectionModel* selection = view.selectionModel();
    QObject::connect(selection, &QItemSelectionModel::currentChanged, &view,
                     [&view, selection](const QModelIndex& current) {
                         // Returning early leaves a selection made by a click untouched.
                         // ClearAndSelect keeps a single selection, which covers the whole row
                         // when the view selects rows.
                         if (!current.isValid() || selection->isSelected(current))
                             return;
                         const auto rows = view.selectionBehavior() == QAbstractItemView::SelectRows
                                               ? QItemSelectionModel::Rows
                                               : QItemSelectionModel::NoUpdate;
                         selection->select(current, QItemSelectionModel::ClearAndSelect | rows);
                     });
}

} // namespace platform
