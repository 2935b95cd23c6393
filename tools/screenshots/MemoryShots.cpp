// The memory windows for the screenshot tool: each key window at its start and answered,
// and a group window's memorising and typing pages.

#include "MemoryShots.h"

#include "memory/ClickLabel.h"
#include "memory/GroupWindow.h"
#include "memory/KeyWindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Shows the window and lets pending events run before grabbing it; prints whether the PNG was
// written and returns the same answer.
bool saveWindow(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

} // namespace

void saveMemoryWindows(const QString& folder)
{
    for (const memory::KeyMember& member : memory::keyMembers()) {
        // The picture's name is memory- followed by the window name without its first character.
        const QString name = QStringLiteral("memory-") + member.windowName.mid(1);
        memory::TfKey window(member);
        // Grabbed once untouched; then each label of the member is clicked in order and, with
        // Timer1 stopped, the answered window is grabbed again.
        saveWindow(window, folder, name + QStringLiteral("-start"));
        for (const memory::KeyLabel& label : member.labels)
            QTest::mouseClick(window.questionLabel(label.name), Qt::LeftButton);
        window.Timer1->stop();
        saveWindow(window, folder, name + QStringLiteral("-complete"));
    }

    // Only group types 7 and 12 are pictured.
    for (int type : {7, 12}) {
        const memory::GroupMember& member = *memory::groupMember(type);
        const QString name = QStringLiteral("memory-") + member.windowName.mid(1);
        memory::TfGroup window(member, {});
        // Clicking the first five panels gives the memorising picture; clicking every panel
        // afterwards moves the window on to typing.
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(window.p[size_t(i)], Qt::LeftButton);
        saveWindow(window, folder, name + QStringLiteral("-memorise"));
        for (memory::ClickLabel* panel : window.p)
            QTest::mouseClick(panel, Qt::LeftButton);
        // Typed as a student types: into the field with the focus, Tab after each word.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            std::printf("%s did not become active\n", qPrintable(name));
        const QStringList words = member.words();
        // Four words are typed whole, each followed by Tab, then only the first two letters of the
        // fifth, so the picture shows a word half typed; the member needs at least five words.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClicks(QApplication::focusWidget(), words[i]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClicks(QApplication::focusWidget(), words[4].left(2));
        saveWindow(window, folder, name + QStringLiteral("-type"));
    }
}
