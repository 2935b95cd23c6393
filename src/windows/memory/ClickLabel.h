#pragma once
// A label that reports a click of the left mouse button, for the memory windows' question
// labels and word panels; a disabled or hidden label reports nothing. It takes the keyboard
// focus like a button (Tab, then Space or Enter) and a screen reader meets it as a button
// named by its text, with a press action.

#include <QLabel>

namespace memory {

class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString& objectName, const QString& text, QWidget* parent);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace memory
