#pragma once
// The splash window: our picture on top of the main window, not modal, closed after its
// delay or at once by a click. It reports its closing once.

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class TfSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfSplash(QWidget* parent = nullptr);
    void execute(int delayMs); // shows it and starts the delay
    // The line at the foot of the picture.
    static QString clickHint();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTimer m_timer;
    QPixmap m_picture;
    bool m_reported = false;
};
