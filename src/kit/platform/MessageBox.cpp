/*
 * Shows every modal message box from one place, unless a MessageRecorder is alive. In that case
 * the request is logged and answered without any window. Recorders form a stack through
 * activeRecorder, and each one restores the previous recorder when destroyed, so they must end in
 * reverse order of creation.
 */
#include "platform/MessageBox.h"

namespace platform {

namespace {
MessageRecorder* activeRecorder = nullptr;

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    // Tests the flags from Ok upward and returns the lowest one set, so Ok | Cancel yields Ok.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit)))
            return static_cast<QMessageBox::StandardButton>(bit);
    return QMessageBox::NoButton;
}
} // namespace

QMessageBox::StandardButton showMessage(QWidget* parent, const QString& caption,
                                        const QString& text, MessageIcon icon,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    const MessageRequest request{caption, text, icon, buttons, defaultButton};
    // The recorder sees the caption and text as given, before line breaks are normalised.
    if (activeRecorder)
        return activeRecorder->record(request);
    // Texts break their lines with a carriage return as often as with a line feed.
    QString shown = text;
    // Pairs are replaced before lone carriage returns, so a CR LF becomes one line break. The
    // other order would turn it into two, with an empty line between them.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(toQt(icon), caption, shown, buttons, parent);
    // Texts come from workbooks, the database and settings as well: they are shown as
    // written, never read as markup that could load files.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.setAccessibleName(caption);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

MessageRecorder::MessageRecorder() : m_previous(activeRecorder)
{
    activeRecorder = this;
}

MessageRecorder::~MessageRecorder()
{
    activeRecorder = m_previous;
}

QMessageBox::StandardButton MessageRecorder::record(const MessageRequest& request)
{
    m_requests << request;
    if (m_answer)
        return m_answer(request);
    // With no answer function, the default button is returned, or the lowest-flag button from
    // firstButton when there is no default.
    return request.defaultButton != QMessageBox::NoButton ? request.defaultButton
                                                          : firstButton(request.buttons);
}

} // namespace platform
