#pragma once
// The answers of a question as radio buttons whose texts wrap onto several lines: each
// choice is a button with a word-wrapping label beside it that selects it when clicked.

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

class TAnswerChoices : public QWidget
{
    Q_OBJECT
public:
    explicit TAnswerChoices(QWidget* parent = nullptr);

    // Replaces the choices; none is selected afterwards.
    void setChoices(const QStringList& texts);
    void clear() { setChoices({}); }
    int count() const;
    // The selected choice's number, -1 when none is.
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

private:
    QButtonGroup* m_group;
    QVBoxLayout* m_layout;
    QList<QWidget*> m_rows;
};
