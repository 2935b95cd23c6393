#pragma once
// The sentence control of the diagram page: shows a sentence's words in lines and reports
// the word the student clicks. Layout, painting and hit-testing live in TSentenceLayout;
// this widget gives them a size, paint events and the mouse.

#include "diagram/SentenceLayout.h"

#include <QWidget>
#include <functional>

class TSVSentence : public QWidget
{
    Q_OBJECT
public:
    explicit TSVSentence(QWidget* parent = nullptr);

    diagram::TSentenceLayout& layout() { return m_layout; }
    const diagram::TSentenceLayout& layout() const { return m_layout; }

    int GetWordCount() const { return m_layout.GetWordCount(); }
    diagram::TSVWord* GetWord(int index) const { return m_layout.GetWord(index); }
    void Clear() { m_layout.Clear(); }
    // The control's font, the canvas font its words are measured and painted in.
    void SetFont(const QFont& font);
    QFont GetFont() const { return m_layout.GetFont(); }

    // Called with the control and each word under a click; may be empty.
    std::function<void(TSVSentence&, diagram::TSVWord&)> OnWordClick;
    // Called after a rubber-band selection; may be empty.
    std::function<void(TSVSentence&)> OnSelect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    diagram::TSentenceLayout m_layout;
    // A left press inside the control, to be completed by a release inside it.
    bool m_clickPending = false;
};
