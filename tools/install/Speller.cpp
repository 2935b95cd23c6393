/*
 * Wraps a Hunspell object that exists only when both dictionary files were found; without it, add
 * does nothing, knows answers false and suggestions returns an empty list. Suggestions are cached
 * for each word.
 */
#include "Speller.h"

#include <QFile>
#include <QFileInfo>

#include <hunspell.hxx>

namespace install {

Speller::Speller(const QString& dictionary)
{
    const QString affix = dictionary + QStringLiteral(".aff");
    const QString words = dictionary + QStringLiteral(".dic");
    // Hunspell reports a missing file only on standard error, and then knows no word.
    if (QFileInfo(affix).isFile() && QFileInfo(words).isFile())
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(affix).constData(),
                                                QFile::encodeName(words).constData());
}

Speller::~Speller() = default;

void Speller::add(const QString& word)
{
    if (m_hunspell)
        m_hunspell->add(word.toStdString());
}

bool Speller::knows(const QString& word) const
{
    return m_hunspell && m_hunspell->spell(word.toStdString());
}

QStringList Speller::suggestions(const QString& word, int count)
{
    if (!m_hunspell)
        return {};
    // The cache is keyed on the word alone: a first call with count 3 stores three suggestions,
    // and a later call for the same word with count 5 still gets those three.
    if (const auto known = m_suggestions.constFind(word); known != m_suggestions.cend())
        return *known;
    QStringList result;
    for (const std::string& suggestion : m_hunspell->suggest(word.toStdString())) {
        // A count of zero gives an empty list; a negative count never equals the size, so every
        // suggestion is kept.
        if (result.size() == count)
            break;
        result << QString::fromStdString(suggestion);
    }
    m_suggestions.insert(word, result);
    return result;
}

} // namespace install
