#pragma once
// Checks that a window looks finished: a fixed size, every text fits its control and lies
// inside the window, every control a person can use has an accessible name. Saves a picture
// of the window into $SYNTAVO_SHOTS_DIR when that is set, for a person to look at.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

inline QStringList lookProblems(QWidget* window, const QString& shotName)
{
    QStringList problems;
    if (window->minimumSize() != window->maximumSize())
        problems << QStringLiteral("%1 can be resized").arg(window->objectName());
    const QRect inside = window->rect();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const QString name = widget->objectName();
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!inside.contains(place))
            problems << QStringLiteral("%1 reaches outside the window").arg(name);
        auto* label = qobject_cast<QLabel*>(widget);
        if (qobject_cast<QAbstractButton*>(widget) || (label && !label->wordWrap())) {
            const QSize wanted = widget->sizeHint();
            if (widget->width() < wanted.width() || widget->height() < wanted.height())
                problems << QStringLiteral("%1 cuts its text").arg(name);
        }
        if (label && label->wordWrap() && label->heightForWidth(label->width()) > label->height())
            problems << QStringLiteral("%1 cuts its wrapped text").arg(name);
        const bool usable = qobject_cast<QAbstractButton*>(widget) ||
                            qobject_cast<QComboBox*>(widget) ||
                            (qobject_cast<QLineEdit*>(widget) &&
                             !qobject_cast<QComboBox*>(widget->parentWidget())) ||
                            qobject_cast<QPlainTextEdit*>(widget);
        if (usable && widget->accessibleName().isEmpty())
            problems << QStringLiteral("%1 has no accessible name").arg(name);
    }
    const QString shots = qEnvironmentVariable("SYNTAVO_SHOTS_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        window->grab().save(QDir(shots).filePath(shotName + QStringLiteral(".png")));
    return problems;
}
