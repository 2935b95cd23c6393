#include "app/Application.h"

#include "platform/GuardedConnect.h"

#include <QFont>
#include <QtGlobal>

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
    platform::showError(error);
}

QString SyntavoApplication::messageOf(std::exception_ptr error)
{
    return platform::errorMessageOf(error);
}
