#pragma once
// The one way the program shows a message box, so that tests can record each box and
// answer it from a script instead of a person.

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon
{
    Information,
    Warning,
    Error,
    Question
};

struct MessageRequest
{
    QString caption;
    QString text;
    MessageIcon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

// Shows a modal message box and returns the button that closed it.
QMessageBox::StandardButton
showMessage(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// While one exists, message boxes are not shown: each request is recorded and answered by
// the handler (by default with the default button, else the first of the buttons).
class MessageRecorder
{
public:
    using Answer = std::function<QMessageBox::StandardButton(const MessageRequest&)>;

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    const QList<MessageRequest>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

    QMessageBox::StandardButton record(const MessageRequest& request);

private:
    Answer m_answer;
    QList<MessageRequest> m_requests;
    MessageRecorder* m_previous;
};

} // namespace platform
