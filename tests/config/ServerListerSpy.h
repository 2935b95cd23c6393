#pragma once
// A server lister that answers with a fixed list and remembers each call: the protocol asked
// for and whether the hourglass was showing meanwhile.

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QStringList>
#include <functional>

struct ServerListerSpy
{
    QStringList servers{QStringLiteral("syntavo@alpha:5432"), QStringLiteral("syntavo@beta:5433")};
    QList<int> protocols;
    QList<bool> hourglass;
    std::function<void()> during; // runs inside each search, as its wait does

    std::function<QStringList(int)> lister()
    {
        return [this](int protocol) {
            protocols << protocol;
            const QCursor* cursor = QApplication::overrideCursor();
            hourglass << (cursor && cursor->shape() == Qt::WaitCursor);
            if (during)
                during();
            return servers;
        };
    }
};
