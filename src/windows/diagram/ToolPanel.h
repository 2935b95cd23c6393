#pragma once
// One tool of the diagram page: a coloured panel with the mark's caption that stands raised,
// and lowered while it is the selected tool; it reports clicks. It is a checkable button, so
// that a screen reader finds a button named by its caption, with a press action and its
// checked state. The page gives the first ten tools keys (1 to 9, then 0), shown in a corner.

#include "diagram/SpeechPart.h"

#include <QAbstractButton>

class TToolPanel : public QAbstractButton
{
    Q_OBJECT
public:
    // Laid out for 10-point text; a tool grows with larger text (platform::scaled).
    static constexpr int toolWidth = 113;
    static constexpr int toolHeight = 25;

    explicit TToolPanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    // 0 keeps the face colour of an ordinary panel.
    void setColor(diagram::TColor color);
    QColor color() const { return m_color; }
    // Lowered is checked: the page decides which tool is selected.
    void setLowered(bool lowered);
    bool isLowered() const { return isChecked(); }
    // The key that chooses the tool ("1" .. "9", "0"), or empty.
    void setKeyHint(const QString& key);
    QString keyHint() const { return m_keyHint; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click selects; only the page lowers or raises the tool.
    void nextCheckState() override {}

private:
    QString m_caption;
    QString m_keyHint;
    QColor m_color;
    bool m_pageSetsState = false;
};
