#include "app/Application.h"

#include "db/DatabaseError.h"
#include "platform/MessageBox.h"

#include <QFont>
#include <QtGlobal>

namespace {
const char* const errorCaption = "The Syntavo";
const char* const unknownErrorText = "An unexpected error occurred.";
} // namespace

SyntavoApplication::SyntavoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The program's windows are laid out for Arial (Liberation Sans, with its metrics, here).
    setFont(QFont(QStringLiteral("Arial"), 10));
}

SyntavoApplication::~SyntavoApplication() = default;

bool SyntavoApplication::notify(QObject* receiver, QEvent* event)
{
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the handler: the box runs an event loop of its own.
    showException(error);
    return false;
}

void SyntavoApplication::showException(std::exception_ptr error)
{
    if (!error)
        return;
    const QString text = messageOf(error);
    try {
        platform::showMessage(nullptr, QString::fromLatin1(errorCaption), text,
                              platform::MessageIcon::Error);
    } catch (...) {
        // Nothing may leave the event loop; the message is not lost without trace.
        qCritical("%s", qUtf8Printable(text));
    }
}

QString SyntavoApplication::messageOf(std::exception_ptr error)
{
    QString text;
    if (!error)
        return QString::fromLatin1(unknownErrorText);
    try {
        std::rethrow_exception(error);
    } catch (const db::EDatabaseError& databaseError) {
        text = databaseError.message();
    } catch (const std::exception& standardError) {
        text = QString::fromUtf8(standardError.what());
    } catch (...) {
    }
    return text.isEmpty() ? QString::fromLatin1(unknownErrorText) : text;
}
