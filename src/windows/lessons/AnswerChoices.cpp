/*
 * Shows a question's answers as an exclusive set of radio buttons, each in a row beside a
 * word-wrapping label. setChoices builds one row per text and gives each button its list position
 * as its group id, so the selected number is read and set through the group, with -1 meaning none.
 */
#include "lessons/AnswerChoices.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One choice: a click anywhere on its row, the wrapped text included, selects it.
class ChoiceRow : public QWidget
{
public:
    ChoiceRow(const QString& text, QRadioButton* button)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        // The button has no text of its own, so a screen reader takes its name from the choice's
        // text.
        button->setAccessibleName(text);
        layout->addWidget(button, 0, Qt::AlignTop);
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(button);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(label, 1);
        m_button = button;
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a left release inside the row counts, so a press dragged off the row selects
        // nothing. The focus moves first, so the chosen button also takes the keyboard focus.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_button->setFocus(Qt::MouseFocusReason);
            m_button->click();
        }
    }

private:
    QRadioButton* m_button;
};

} // namespace

TAnswerChoices::TAnswerChoices(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("radioQA"));
    setAccessibleName(QStringLiteral("Answers"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(12, 8, 12, 8);
    m_layout->setSpacing(6);
    m_layout->addStretch(1);
}

void TAnswerChoices::setChoices(const QStringList& texts)
{
    // Each button was laid out in its row and so belongs to it; deleting the row also takes the
    // old button out of the group.
    for (QWidget* row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    for (int number = 0; number < texts.size(); ++number) {
        auto* button = new QRadioButton;
        button->setObjectName(QStringLiteral("radioQA%1").arg(number));
        m_group->addButton(button, number);
        auto* row = new ChoiceRow(texts.at(number), button);
        // Inserting at the text's own position keeps the constructor's stretch last: with three
        // texts the rows sit at 0 to 2 and the stretch at 3, holding the choices at the top.
        m_layout->insertWidget(number, row);
        m_rows << row;
    }
    updateGeometry();
    update();
}

int TAnswerChoices::count() const
{
    return int(m_rows.size());
}

int TAnswerChoices::itemIndex() const
{
    return m_group->checkedId();
}

void TAnswerChoices::setItemIndex(int index)
{
    if (QRadioButton* chosen = button(index))
        chosen->setChecked(true);
}

QRadioButton* TAnswerChoices::button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}
