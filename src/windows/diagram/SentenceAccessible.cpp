#include "diagram/SentenceAccessible.h"

#include "diagram/SVSentence.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <map>

namespace diagram {

namespace {

QString markCaption(TSpeechPart value)
{
    const QString caption = speechPartCaption(value);
    return caption.isEmpty() ? toolCaption(speechPartCode(value)) : caption;
}

// One word. It stands for the word at its index in whatever sentence the control shows, so
// that a screen reader's handle stays good from one problem to the next.
class WordAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    WordAccessible(TSVSentence* sentence, int index) : m_sentence(sentence), m_index(index) {}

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
        const QRect area = m_sentence->wordArea(m_index);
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
        state.focused = m_sentence->hasFocus() && m_sentence->focusedWord() == m_index;
        state.selected = m_sentence->focusedWord() == m_index;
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
    void doAction(const QString& action) override
    {
        if (!m_sentence)
            return;
        if (action == setFocusAction()) {
            m_sentence->setFocus(Qt::OtherFocusReason);
            m_sentence->setFocusedWord(m_index);
        } else if (action == pressAction()) {
            m_sentence->setFocusedWord(m_index);
            m_sentence->markFocusedWord();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TSVWord* word() const
    {
        if (!m_sentence)
            return nullptr;
        TSVWord* shown = m_sentence->GetWord(m_index);
        return shown && !shown->LineBreak() ? shown : nullptr;
    }

    QPointer<TSVSentence> m_sentence;
    int m_index;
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
        for (const auto& [index, id] : m_children)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return sentence()->GetWordCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto known = m_children.find(index);
        if (known == m_children.end())
            known = m_children
                        .emplace(index, QAccessible::registerAccessibleInterface(
                                            new WordAccessible(sentence(), index)))
                        .first;
        return QAccessible::accessibleInterface(known->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [index, id] : m_children)
            if (QAccessible::accessibleInterface(id) == child)
                return index;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = sentence()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (sentence()->wordArea(i).contains(local))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return sentence()->hasFocus() ? child(sentence()->focusedWord()) : nullptr;
    }

private:
    TSVSentence* sentence() const { return static_cast<TSVSentence*>(widget()); }
    mutable std::map<int, QAccessible::Id> m_children;
};

QAccessibleInterface* sentenceFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TSVSentence") && object && object->isWidgetType())
        return new SentenceAccessible(static_cast<TSVSentence*>(object));
    return nullptr;
}

} // namespace

QString wordMarksDescription(const TSVWord& word)
{
    QStringList marked;
    for (TSpeechPart value : word.MarkedParts())
        marked << markCaption(value);
    for (TSpeechPart value : word.MarkedMarks())
        marked << markCaption(value);
    const bool complete = word.PartsComplete() && word.MarksComplete();
    if (marked.isEmpty())
        return complete ? QStringLiteral("not marked; needs no marks")
                        : QStringLiteral("not marked; needs marks");
    return QStringLiteral("marked %1; %2")
        .arg(marked.join(QStringLiteral(", ")),
             complete ? QStringLiteral("complete") : QStringLiteral("needs more marks"));
}

void installSentenceAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(sentenceFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace diagram
