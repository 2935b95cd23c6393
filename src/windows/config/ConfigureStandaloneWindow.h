#pragma once
// The standalone configuration window: whether sound plays and whether the last user is
// signed in without being asked at start-up.

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace config {
class SettingsStore;
}

class TfConfigureStandalone : public QDialog
{
    Q_OBJECT

public:
    TfConfigureStandalone(config::SettingsStore& store, QWidget* parent = nullptr);

    // The state of "Play audio"; after OK the caller sets its Sound menu item from it and
    // stops a sound that is playing when it is off.
    bool playAudio() const;
    bool autoLogin() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void btnOkClick();

    config::SettingsStore& m_store;
    QCheckBox* chkAudio;
    QCheckBox* chkAutoLogin;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    bool m_placed = false;
};
