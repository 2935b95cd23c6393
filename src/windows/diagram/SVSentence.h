#pragma once
// The sentence control of the diagram page: shows a sentence's words in lines and reports
// the word the student clicks, or the word the keyboard's focus ring stands on when the
// student presses Space or Enter. Layout, painting and hit-testing live in TSentenceLayout;
// this widget gives them a size, paint events, the mouse and the keyboard.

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
    void Clear();
    // The control's font, the canvas font its words are measured and painted in.
    void SetFont(const QFont& font);
    QFont GetFont() const { return m_layout.GetFont(); }

    // Called with the control and each word under a click, or with the focused word when it
    // is marked from the keyboard; may be empty.
    std::function<void(TSVSentence&, diagram::TSVWord&)> OnWordClick;
    // Called after a rubber-band selection; may be empty.
    std::function<void(TSVSentence&)> OnSelect;

    // The word the keyboard works on: an index of a word that is not a line break; the first
    // word while the control has the focus and none was chosen in this sentence; else -1.
    // Moving it tells assistive technology.
    int focusedWord() const;
    void setFocusedWord(int index);
    // Marks the focused word with the chosen tool, exactly as a click on it does.
    void markFocusedWord();
    // Tells assistive technology that a word's marks changed (-1: every word's).
    void marksChanged(int index = -1);
    // The rectangle the focus ring follows: the word with its label band above it.
    QRect wordArea(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    diagram::TSentenceLayout m_layout;
    // A left press inside the control, to be completed by a release inside it.
    bool m_clickPending = false;
    int m_focusedWord = -1;

    // The next word that is not a line break from `from` in `step` direction; -1 if none.
    int wordFrom(int from, int step) const;
    void clickWord(diagram::TSVWord& word);
};
