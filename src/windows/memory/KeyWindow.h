#pragma once
// A memory key window: the key picture with white covers over it and, below, the question
// labels that the student clicks in order, each uncovering its part of the key. The four
// key windows are this one class, each driven by its member's data.

#include "memory/KeyMembers.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QFrame;
class QLabel;
class QTimer;

namespace memory {

class ClickLabel;

class TfKey : public QDialog
{
    Q_OBJECT
public:
    explicit TfKey(const KeyMember& member, QWidget* parent = nullptr);

    const KeyMember& member() const { return m_member; }
    // The question label or cover by its name; null when this window has none by that name.
    ClickLabel* questionLabel(const QString& name) const;
    QWidget* coverPanel(const QString& name) const;

    QFrame* Panel1;
    QLabel* lblInstructions;
    // Closes the window with OK a moment after the last label was answered.
    QTimer* Timer1;

private:
    void labelClick(int index);
    void startPhase(int phase);
    void Timer1Timer();
    void placeLabels(int phase);
    // The label to answer next has the keyboard's focus.
    void focusNextLabel();

    const KeyMember& m_member;
    std::vector<ClickLabel*> m_labels; // in the member's order
    QStringList m_filledIn;            // the captions answered, in order
};

} // namespace memory
