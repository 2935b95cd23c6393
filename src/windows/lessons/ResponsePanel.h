#pragma once
// The panel under a question: its answers cover it, and its caption, a response in large
// red letters, shows when they are hidden.

#include <QFrame>

class QScrollArea;

class TResponsePanel : public QFrame
{
    Q_OBJECT
public:
    explicit TResponsePanel(QWidget* content, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    // The answers stay reachable when they need more room than the panel has.
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QScrollArea* m_scroll;
};
