/*
 * Builds one key window from its member's data: the picture, a white panel per cover over it, and
 * a question bar with the instruction and one ClickLabel per entry, only the first phase's shown.
 * m_labels runs parallel to the member's labels, so one index names both. Each click reaches
 * labelClick, which refuses answers out of order, hides covers, opens the next phase and, after
 * the last label, starts Timer1, whose timeout accepts the dialog. The window keeps a reference to
 * its member, which must outlive it.
 */
#include "memory/KeyWindow.h"

#include "memory/ClickLabel.h"
#include "memory/KeyPicture.h"
#include "platform/Pauses.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace memory {

namespace {

const QSize keyWindowSize(521, 320);
// The bar starts 8 below the picture, which ends at 8 + 240; the two rects after it are in the
// bar's own coordinates.
const QRect questionBar(8, 256, 505, 57);
// Inside the question bar: the instruction at the left, the labels in the rest.
const QRect instructionPlace(8, 4, 172, 49);
const QRect labelArea(188, 0, 309, 57);

const char barStyle[] = R"(
#Panel1 { background: #FFF6D5; border: 1px solid #D8B24A; border-radius: 6px; }
#lblInstructions { color: #3A3020; }
memory--ClickLabel { background: white; color: #1B355E; border: 1px solid #8FA3BF;
                     border-radius: 5px; }
memory--ClickLabel:hover { background: #E6EEFA; border-color: #1B355E; }
)";

QFont labelFont(bool large)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(large ? 16 : 11);
    font.setBold(true);
    return font;
}

} // namespace

TfKey::TfKey(const KeyMember& member, QWidget* parent) : QDialog(parent), m_member(member)
{
    setObjectName(member.windowName);
    setWindowTitle(member.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(keyWindowSize);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QPixmap::fromImage(keyPicture()));
    picture->setGeometry(keyPictureLeft, keyPictureTop, keyPictureWidth, keyPictureHeight);
    picture->setAccessibleName(QStringLiteral("Memory Key"));

    // Created after the picture, so that they lie over it.
    for (const KeyCover& cover : member.covers) {
        auto* panel = new QWidget(this);
        panel->setObjectName(cover.name);
        panel->setGeometry(cover.rect);
        // autoFillBackground with a white Window colour makes each panel an opaque white rectangle
        // that hides the marks beneath it.
        panel->setAutoFillBackground(true);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
    }

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(questionBar);
    Panel1->setStyleSheet(QString::fromLatin1(barStyle));
    lblInstructions = new QLabel(member.instruction, Panel1);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setGeometry(instructionPlace);
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small = lblInstructions->font();
    small.setPixelSize(11);
    lblInstructions->setFont(small);

    for (int i = 0; i < int(member.labels.size()); ++i) {
        const KeyLabel& entry = member.labels[size_t(i)];
        auto* label = new ClickLabel(entry.name, entry.caption, Panel1);
        label->setFont(labelFont(entry.large));
        label->setAlignment(Qt::AlignCenter);
        label->setVisible(entry.phase == 1);
        connect(label, &ClickLabel::clicked, this, [this, i] { labelClick(i); });
        m_labels.push_back(label);
    }
    // Every phase is laid out now, hidden labels included, so startPhase only has to show them.
    for (int phase = 1; phase <= member.phaseCount(); ++phase)
        placeLabels(phase);
    focusNextLabel();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(platform::pauses().keyClosingMs);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TfKey::Timer1Timer);
    // A window closed early must not close again when the timer runs out.
    connect(this, &QDialog::finished, Timer1, &QTimer::stop);
}

// A phase of six labels stands in one row; one of four in two rows of two.
void TfKey::placeLabels(int phase)
{
    std::vector<ClickLabel*> labels;
    bool large = false;
    for (size_t i = 0; i < m_labels.size(); ++i)
        if (m_member.labels[i].phase == phase) {
            labels.push_back(m_labels[i]);
            // The phase's size comes from its last label, so all labels of a phase are laid out at
            // that one size.
            large = m_member.labels[i].large;
        }
    const int count = int(labels.size());
    if (count == 0)
        return;
    // Six large labels give 6 columns and 1 row, each (309 − 5·5) / 6 = 47 wide, top (57 − 29) / 2
    // = 14. Four small ones give 2 columns and 2 rows, each (309 − 6) / 2 = 151 wide, top (57 − 42
    // − 5) / 2 = 5, with the second row at 31.
    const int columns = large ? count : (count + 1) / 2;
    const int rows = (count + columns - 1) / columns;
    const int gap = large ? 5 : 6;
    const int height = large ? 29 : 21;
    const int width = (labelArea.width() - gap * (columns - 1)) / columns;
    const int top = labelArea.top() + (labelArea.height() - rows * height - (rows - 1) * 5) / 2;
    for (int i = 0; i < count; ++i)
        labels[size_t(i)]->setGeometry(labelArea.left() + (i % columns) * (width + gap),
                                       top + (i / columns) * (height + 5), width, height);
}

ClickLabel* TfKey::questionLabel(const QString& name) const
{
    for (ClickLabel* label : m_labels)
        if (label->objectName() == name)
            return label;
    return nullptr;
}

QWidget* TfKey::coverPanel(const QString& name) const
{
    // Only names the member lists as covers are looked up, and only among the window's direct
    // children, so a widget of the same name inside the bar is never returned.
    return m_member.cover(name) ? findChild<QWidget*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

void TfKey::labelClick(int index)
{
    const KeyLabel& entry = m_member.labels[size_t(index)];
    // A hidden label is already answered or belongs to a phase not yet started.
    if (m_labels[size_t(index)]->isHidden())
        return;
    // Out of order: the label before it in its phase is still waiting.
    if (index > 0 && m_member.labels[size_t(index - 1)].phase == entry.phase &&
        !m_labels[size_t(index - 1)]->isHidden())
        return;
    // The first label of a phase passes the check above, since the label before it belongs to the
    // finished phase. Cover names the window lacks give null and are skipped.
    for (const QString& cover : entry.covers)
        if (QWidget* panel = coverPanel(cover))
            panel->hide();
    m_labels[size_t(index)]->hide();
    m_filledIn << entry.caption;
    // What the uncovered key now shows, for a student who cannot see the picture.
    if (auto* picture = findChild<QLabel*>(QStringLiteral("Image1")))
        picture->setAccessibleDescription(QStringLiteral("Filled in: ") +
                                          m_filledIn.join(QStringLiteral(", ")));

    const bool last = index + 1 == int(m_labels.size());
    // Phases follow one another in the labels' order, so a next label of another phase means this
    // one is done; startPhase then reads phaseStarts[phase − 2], phase 2 being its first entry.
    if (!last && m_member.labels[size_t(index + 1)].phase != entry.phase)
        startPhase(entry.phase + 1);
    if (last) {
        lblInstructions->hide();
        Timer1->start();
    }
    focusNextLabel();
}

void TfKey::focusNextLabel()
{
    // Answers go in order, so the first label still shown is the next to answer; after the last
    // answer none is left.
    for (ClickLabel* label : m_labels)
        if (!label->isHidden()) {
            label->setFocus();
            return;
        }
}

void TfKey::startPhase(int phase)
{
    const auto& [instruction, cover] = m_member.phaseStarts[size_t(phase - 2)];
    lblInstructions->setText(instruction);
    if (QWidget* panel = coverPanel(cover))
        panel->hide();
    for (size_t i = 0; i < m_labels.size(); ++i)
        if (m_member.labels[i].phase == phase)
            m_labels[i]->show();
}

void TfKey::Timer1Timer()
{
    done(QDialog::Accepted);
}

} // namespace memory
