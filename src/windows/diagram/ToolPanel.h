#pragma once
// One tool of the diagram page: a coloured panel with the mark's caption that stands raised,
// and lowered while it is the selected tool; it reports clicks.

#include "diagram/SpeechPart.h"

#include <QWidget>

class TToolPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int toolWidth = 113;
    static constexpr int toolHeight = 25;

    explicit TToolPanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    // 0 keeps the face colour of an ordinary panel.
    void setColor(diagram::TColor color);
    QColor color() const { return m_color; }
    void setLowered(bool lowered);
    bool isLowered() const { return m_lowered; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_caption;
    QColor m_color;
    bool m_lowered = false;
    bool m_pressing = false;
};
