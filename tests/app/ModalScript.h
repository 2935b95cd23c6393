#pragma once
// Answers the modal windows that open during a test, one step each, as a person would:
// each step names the window it expects and what to do with it.

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalScript : public QObject
{
public:
    using Action = std::function<void(QWidget* window)>;

    void expect(const QString& windowName, Action action)
    {
        m_steps.append({windowName, std::move(action)});
    }

    // Starts watching; each modal window that comes up is handled by the next step.
    void start()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(50);
    }

    bool finished() const { return m_next == m_steps.size(); }
    // Windows seen, by name, in the order they came up.
    const QStringList& seen() const { return m_seen; }

private:
    void poll()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window == m_handled || !window->isVisible())
            return;
        m_handled = window;
        m_seen << window->objectName();
        if (m_next < m_steps.size() && m_steps[m_next].first == window->objectName()) {
            Action action = m_steps[m_next++].second;
            // Leave the poll before acting: the action may open the next modal window.
            QTimer::singleShot(0, window, [window, action] { action(window); });
        }
    }

    QList<QPair<QString, Action>> m_steps;
    qsizetype m_next = 0;
    QWidget* m_handled = nullptr;
    QStringList m_seen;
    QTimer m_timer;
};
