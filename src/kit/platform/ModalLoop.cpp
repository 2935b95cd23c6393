/*
 * Runs a dialog in a local event loop that only the dialog's finished signal ends, so hiding the
 * dialog does not end the wait.
 */
#include "platform/ModalLoop.h"

#include <QDialog>
#include <QEventLoop>

namespace platform {

int runModal(QDialog& dialog)
{
    // Otherwise a result left over from an earlier run could be returned.
    dialog.setResult(QDialog::Rejected);
    dialog.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    const QMetaObject::Connection finished =
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    QObject::disconnect(finished);
    return dialog.result();
}

} // namespace platform
