#pragma once
// The Hunspell dictionary that the spelling check asks, with the words a workbook adds to it.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

namespace install {

class Speller
{
public:
    // dictionary: the dictionary's path without ".aff" and ".dic". Not open when either file
    // is missing.
    explicit Speller(const QString& dictionary);
    ~Speller();

    bool isOpen() const { return m_hunspell != nullptr; }
    // Accepts word from now on, in the forms Hunspell derives for its letter case.
    void add(const QString& word);
    bool knows(const QString& word) const;
    // Hunspell's first suggestions for a word it does not know, at most count of them.
    QStringList suggestions(const QString& word, int count);

private:
    std::unique_ptr<Hunspell> m_hunspell;
    QHash<QString, QStringList> m_suggestions; // Hunspell takes milliseconds for each word
};

} // namespace install
