#pragma once
// A memory group window: on its first page the student moves the group's words one by one
// into the upper grid to memorise them; on the second the student types them back in order,
// each field checked as the focus leaves it. The eight group windows are this one class,
// each driven by its member's data.

#include "lessons/Attempt.h"
#include "memory/GroupMembers.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace memory {

class ClickLabel;
class EntryController;

// Error codes of a refused word.
inline constexpr quint16 ecWordWrong = 0x8001;
inline constexpr quint16 ecWordMissing = 0x8002;

class TfGroup : public QDialog
{
    Q_OBJECT
public:
    // playAudio asks the main window for a sound by name.
    TfGroup(const GroupMember& member, std::function<void(const QString&)> playAudio,
            QWidget* parent = nullptr);

    const GroupMember& member() const { return m_member; }
    int nextWord() const { return nextWord_; }
    // The field the student is expected to fill next; null once every word is right.
    QLineEdit* activeField() const;
    // Each word refused as wrong, as typed, in the order the student was told.
    const std::vector<lessons::WrongMemoryWord>& wrongWords() const { return m_wrongWords; }

    QStackedWidget* PageControl;
    QWidget *tabReview, *tabInput;
    std::vector<ClickLabel*> p; // lower panels, p[0] is p1
    std::vector<QLabel*> d;     // upper panels
    std::vector<QLineEdit*> edit;
    QLabel *lblInst, *Label1, *Label2, *Label3;
    QPushButton *btnInput, *btnReview, *btnCancel, *btnNext;
    EntryController* OvcController1;

    static const QColor panelWhite, panelAqua, panelYellow;

private:
    void createReviewPage();
    void createInputPage();
    void FormCreate();
    void p1Click();
    void edit1Enter(QLineEdit* field);
    quint16 edit1UserValidation(QLineEdit* field);
    void OvcController1Error(quint16 code);
    bool OvcController1IsSpecialControl(QWidget* control) const;
    void lastFieldChange();
    void btnReviewClick();
    void btnInputClick();
    void btnNextClick();

    const GroupMember& m_member;
    std::function<void(const QString&)> m_playAudio;
    QStringList words;
    int nextWord_ = 1;
    int m_active = 1; // number of the field whose Tag is 1; 0 when none is
    std::vector<lessons::WrongMemoryWord> m_wrongWords;
};

} // namespace memory
