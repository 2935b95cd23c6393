/*
 * Builds a small fixed-size dialog with two check boxes, fills them from the settings store as it
 * is constructed, and writes them back only through OK. Each batch of reads or writes runs inside
 * a SettingsStore::Session that lives for its enclosing braces. The window is centred on the
 * screen the first time it shows, and later shows leave it where it is. After the dialog closes,
 * callers read playAudio and autoLogin to act on the choices.
 */
#include "config/ConfigureStandaloneWindow.h"

#include "config/SettingsStore.h"
#include "platform/DialogLook.h"
#include "platform/GuardedConnect.h"
#include "platform/WindowTitle.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TfConfigureStandalone::TfConfigureStandalone(config::SettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("fConfigureStandalone"));
    setWindowTitle(QStringLiteral("The Syntavo Configuration"));

    chkAudio = new QCheckBox(QStringLiteral("Play audio"), this);
    chkAudio->setObjectName(QStringLiteral("chkAudio"));
    chkAudio->setAccessibleName(chkAudio->text());
    chkAutoLogin = new QCheckBox(QStringLiteral("Automatically log in on startup"), this);
    chkAutoLogin->setObjectName(QStringLiteral("chkAutoLogin"));
    chkAutoLogin->setAccessibleName(chkAutoLogin->text());
    btnOk = platform::makeButton(QStringLiteral("btnOk"), QStringLiteral("OK"), this);
    btnCancel = platform::makeButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), this);
    QDialogButtonBox* buttons = platform::makeOkCancelRow(this, btnOk, btnCancel);
    // Only the accepted signal is wired here: btnOkClick saves and then calls accept itself, so
    // nothing in this class writes the settings on Cancel.
    platform::guardedConnect(buttons, &QDialogButtonBox::accepted, this,
                             &TfConfigureStandalone::btnOkClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(chkAudio);
    layout->addWidget(chkAutoLogin);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    // A fixed size, as small as the texts and the title allow.
    layout->addStrut(platform::titleBarWidth(windowTitle())); // the title shows in full
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
}

bool TfConfigureStandalone::playAudio() const
{
    return chkAudio->isChecked();
}

bool TfConfigureStandalone::autoLogin() const
{
    return chkAutoLogin->isChecked();
}

void TfConfigureStandalone::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_placed limits the centring to the first show, so showing the same object again keeps the
    // place the user moved it to.
    if (!m_placed) {
        m_placed = true;
        platform::centreOnScreen(this);
    }
}

void TfConfigureStandalone::FormCreate()
{
    namespace settings = config::settings;
    // One session spans both reads and ends at the closing brace.
    config::SettingsStore::Session session(m_store);
    chkAudio->setChecked(m_store.read(settings::playAudio));
    chkAutoLogin->setChecked(m_store.read(settings::autoSignIn));
}

void TfConfigureStandalone::btnOkClick()
{
    namespace settings = config::settings;
    {
        // The inner braces end the session before accept(), so both writes are finished before the
        // dialog closes and the caller reads playAudio and autoLogin.
        config::SettingsStore::Session session(m_store);
        m_store.write(settings::playAudio, chkAudio->isChecked());
        m_store.write(settings::autoSignIn, chkAutoLogin->isChecked());
    }
    accept();
}
