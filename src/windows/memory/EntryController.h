#pragma once
// The entry controller of a window's entry fields: it tells the window when the focus
// enters a field, validates the field that the focus leaves for a control that is not
// special, and keeps the focus in a field whose value it refused, reporting the refusal once.

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QLineEdit;
class QWidget;

namespace memory {

class EntryController : public QObject
{
    Q_OBJECT
public:
    explicit EntryController(QWidget* window);

    void attach(QLineEdit* field);

    // The focus has entered a field (OnEnter of the fields).
    std::function<void(QLineEdit* field)> onEnter;
    // The error code for the field's value as it stands; 0 accepts it (OnUserValidation).
    std::function<quint16(QLineEdit* field)> onUserValidation;
    // A refused value's error code, reported after the focus is back in its field (OnError).
    std::function<void(QLineEdit* field, quint16 code)> onError;
    // Whether the focus may move to this control without the field being validated
    // (OnIsSpecialControl).
    std::function<bool(QWidget* control)> onIsSpecialControl;

    // Validates the field now; a refusal puts the focus back into it and is reported.
    // Returns whether the value was accepted.
    bool validate(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusLeft(QLineEdit* field);
    void refuse(QLineEdit* field, quint16 code);
    void reportRefusal();

    QWidget* m_window;
    QList<QLineEdit*> m_fields;
    // A field whose own enter handler is passing the focus on: leaving it is no exit.
    QLineEdit* m_entering = nullptr;
    bool m_restoring = false;
    QPointer<QLineEdit> m_refused; // refused, its report not yet made
    quint16 m_refusedCode = 0;
};

} // namespace memory
