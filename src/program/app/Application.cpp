#include "app/Application.h"

#include "platform/GuardedConnect.h"
#include "platform/TextScale.h"

#include <QFont>
#include <QtGlobal>
#include <algorithm>

SyntavoApplication::SyntavoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The program's windows are laid out for 10-point Arial (Liberation Sans, with its
    // metrics, here); a user who set larger text for the system gets it larger.
    setFont(QFont(QStringLiteral("Arial"), std::max(platform::designPoints, font().pointSizeF())));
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
