#include "memory/EntryController.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMetaObject>

namespace memory {

EntryController::EntryController(QWidget* window) : QObject(window), m_window(window) {}

void EntryController::attach(QLineEdit* field)
{
    m_fields.append(field);
    field->installEventFilter(this);
}

bool EntryController::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || !m_fields.contains(field))
        return false;
    if (event->type() == QEvent::FocusIn) {
        QLineEdit* outer = m_entering;
        m_entering = field;
        if (onEnter)
            onEnter(field);
        m_entering = outer;
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The window losing the focus to another window is no exit from the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            field != m_entering && !m_restoring)
            focusLeft(field);
    }
    return false;
}

void EntryController::focusLeft(QLineEdit* field)
{
    QWidget* next = QApplication::focusWidget();
    if (!next || next == field || next->window() != m_window)
        return;
    if (onIsSpecialControl && onIsSpecialControl(next))
        return;
    validate(field);
}

bool EntryController::validate(QLineEdit* field)
{
    const quint16 code = onUserValidation ? onUserValidation(field) : 0;
    if (code == 0)
        return true;
    refuse(field, code);
    return false;
}

// The focus goes back and the report is made once the focus change under way has ended;
// a second refusal of the same field before then is the same error, reported once.
void EntryController::refuse(QLineEdit* field, quint16 code)
{
    const bool pending = !m_refused.isNull();
    m_refused = field;
    m_refusedCode = code;
    if (!pending)
        QMetaObject::invokeMethod(this, &EntryController::reportRefusal, Qt::QueuedConnection);
}

void EntryController::reportRefusal()
{
    QLineEdit* field = m_refused;
    m_refused = nullptr;
    if (!field || !field->isVisible())
        return;
    // Putting the focus back is no student leaving the field that briefly had it.
    m_restoring = true;
    field->setFocus();
    m_restoring = false;
    QApplication::beep();
    if (onError)
        onError(field, m_refusedCode);
}

} // namespace memory
