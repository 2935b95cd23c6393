/*
 * Helpers that give buttons and dialogs the shared look. Each button gets an object name and an
 * accessible name without accelerator marks, OK and Cancel go into a standard button box, and
 * windows are centred on the free area of their own screen.
 */
#include "platform/DialogLook.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>

namespace platform {

QString withoutAccelerator(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An '&' followed by a character is dropped and that character kept, so "Save &As" gives
        // "Save As". A trailing '&' stays.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

QPushButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(withoutAccelerator(caption));
    return button;
}

QDialogButtonBox* makeOkCancelRow(QDialog* dialog, QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QDialogButtonBox(dialog);
    row->addButton(ok, QDialogButtonBox::AcceptRole);
    row->addButton(cancel, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(row, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return row;
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace platform
