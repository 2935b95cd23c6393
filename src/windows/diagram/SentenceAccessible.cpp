/*
 * Builds what assistive technology sees of the sentence control: a list whose children are the
 * words that are not line breaks, each named by its text and described by its marks. The list
 * creates a word's interface the first time that item is asked for, registers it with the
 * accessibility layer, and keeps its id by item number until the list is destroyed. A word
 * interface holds only the control and its item number, and maps that item to a word index on
 * every call, so it follows whichever sentence is shown. The factory is installed at startup, so
 * the control already gets this list when it names itself in its constructor.
 */
#include "diagram/SentenceAccessible.h"

#include "diagram/SVSentence.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <map>

namespace diagram {

namespace {

// A part with no caption of its own is read by the caption of the tool for its code.
QString markCaption(TSpeechPart value)
{
    const QString caption = speechPartCaption(value);
    return caption.isEmpty() ? toolCaption(speechPartCode(value)) : caption;
}

// One word. It stands for the item at its index in whatever sentence the control shows, so
// that a screen reader's handle stays good from one problem to the next.
class WordAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The control is held by a QPointer, so every method sees null once the control is destroyed
    // and returns empty results.
    WordAccessible(TSVSentence* sentence, int item) : m_sentence(sentence), m_item(item) {}

    // Valid only while the item still maps to a word: after a shorter sentence replaces a longer
    // one, the items beyond the new count become invalid.
    bool isValid() const override { return word() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_sentence ? m_sentence->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_sentence.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        const TSVWord* shown = word();
        if (!shown)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return shown->WordText();
        case QAccessible::Description:
            return wordMarksDescription(*shown);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!m_sentence)
            return {};
        // The area includes the label band above the word, so the reported box matches the focus
        // ring; it is converted to screen coordinates.
        const QRect area = m_sentence->wordArea(wordIndex());
        return QRect(m_sentence->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_sentence)
            return state;
        state.focusable = true;
        state.selectable = true;
        // The `>= 0` test is needed because a stale item gives -1, and an unfocused control's
        // focusedWord() is also -1; without it, a stale item would read as current.
        const bool current = m_sentence->focusedWord() == wordIndex() && wordIndex() >= 0;
        state.focused = m_sentence->hasFocus() && current;
        state.selected = current;
        state.invisible = !m_sentence->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Press marks the word with the chosen tool, as Space does on the focused word.
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    // Both actions act on this item's current word index, so they follow the sentence that is
    // shown.
    void doAction(const QString& action) override
    {
        if (!m_sentence)
            return;
        // The focus comes first: setFocusedWord announces the move only while the control has the
        // focus, so the move is not lost.
        if (action == setFocusAction()) {
            m_sentence->setFocus(Qt::OtherFocusReason);
            m_sentence->setFocusedWord(wordIndex());
        } else if (action == pressAction()) {
            // Moving the ring first sends the mark through clickWord, the path that Space and
            // Enter take, which also reports the changed description.
            m_sentence->setFocusedWord(wordIndex());
            m_sentence->markFocusedWord();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int wordIndex() const { return m_sentence ? wordOfItem(*m_sentence, m_item) : -1; }
    TSVWord* word() const { return m_sentence ? m_sentence->GetWord(wordIndex()) : nullptr; }

    QPointer<TSVSentence> m_sentence;
    int m_item;
};

class SentenceAccessible : public QAccessibleWidget
{
public:
    explicit SentenceAccessible(TSVSentence* sentence)
        : QAccessibleWidget(sentence, QAccessible::List, sentence->accessibleName())
    {
    }
    ~SentenceAccessible() override
    {
        // Each cached interface was registered by child(), and only ids held here are released.
        for (const auto& [index, id] : m_children)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return itemCount(*sentence()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The cache keeps one Id per item across problems, so a screen reader's handle to item 3
        // keeps naming whatever word is item 3 now.
        auto known = m_children.find(index);
        if (known == m_children.end())
            known = m_children
                        .emplace(index, QAccessible::registerAccessibleInterface(
                                            new WordAccessible(sentence(), index)))
                        .first;
        return QAccessible::accessibleInterface(known->second);
    }
    // Only items already handed out are found; an interface never created here gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [index, id] : m_children)
            if (QAccessible::accessibleInterface(id) == child)
                return index;
        return -1;
    }
    // Each item's word area is tested in the control's coordinates, and the first item whose area
    // holds the point wins.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = sentence()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (sentence()->wordArea(wordOfItem(*sentence(), i)).contains(local))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // Without the focus, or with no focused word, itemOfWord gives -1, and child(-1) gives
        // null.
        return sentence()->hasFocus() ? child(itemOfWord(*sentence(), sentence()->focusedWord()))
                                      : nullptr;
    }

private:
    TSVSentence* sentence() const { return static_cast<TSVSentence*>(widget()); }
    mutable std::map<int, QAccessible::Id> m_children;
};

} // namespace

QAccessibleInterface* sentenceFactory(const QString& className, QObject* object)
{
    // The class name alone is not trusted for the cast: the object must also be a widget.
    if (className == QLatin1String("TSVSentence") && object && object->isWidgetType())
        return new SentenceAccessible(static_cast<TSVSentence*>(object));
    return nullptr;
}

// The post-decrement counts down only non-break words. With words [A, break, B], item 1 reaches 0
// at A, and the break is skipped, so it returns index 2 (B).
int wordOfItem(const TSVSentence& sentence, int item)
{
    for (int i = 0; i < sentence.GetWordCount(); ++i)
        if (!sentence.GetWord(i)->LineBreak() && item-- == 0)
            return i;
    return -1;
}

// This is the inverse of wordOfItem: it counts the non-break words before the index, so in [A,
// break, B] word 2 gives item 1. A break or a missing word gives -1.
int itemOfWord(const TSVSentence& sentence, int word)
{
    const TSVWord* shown = sentence.GetWord(word);
    if (!shown || shown->LineBreak())
        return -1;
    int item = 0;
    for (int i = 0; i < word; ++i)
        if (!sentence.GetWord(i)->LineBreak())
            ++item;
    return item;
}

int itemCount(const TSVSentence& sentence)
{
    int count = 0;
    for (int i = 0; i < sentence.GetWordCount(); ++i)
        if (!sentence.GetWord(i)->LineBreak())
            ++count;
    return count;
}

QString wordMarksDescription(const TSVWord& word)
{
    QStringList marked;
    // Parts are listed before marks, each by its caption.
    for (TSpeechPart value : word.MarkedParts())
        marked << markCaption(value);
    for (TSpeechPart value : word.MarkedMarks())
        marked << markCaption(value);
    // A word counts as complete only when both its parts and its marks are complete.
    const bool complete = word.PartsComplete() && word.MarksComplete();
    // An unmarked word that is already complete expects nothing, so it is told apart from one
    // still waiting for marks.
    if (marked.isEmpty())
        return complete ? QStringLiteral("not marked; needs no marks")
                        : QStringLiteral("not marked; needs marks");
    return QStringLiteral("marked %1; %2")
        .arg(marked.join(QStringLiteral(", ")),
             complete ? QStringLiteral("complete") : QStringLiteral("needs more marks"));
}

} // namespace diagram

namespace {
// Installed as the application starts: a widget that names itself in its constructor already
// makes the accessibility layer build its interface, from the factories known by then.
void installSentenceAccessibility()
{
    // Factories installed later would not reach controls constructed before them.
    QAccessible::installFactory(diagram::sentenceFactory);
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installSentenceAccessibility)
