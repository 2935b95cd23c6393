#pragma once
// The character and paragraph properties that an RTF group carries, the font and colour tables
// they refer to, and their conversion into Qt's text formats.

#include "platform/RtfControlWords.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <map>
#include <optional>

namespace platform::rtf {

struct CharacterProperties
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int verticalPosition = 0; // 0 normal, 1 superscript, 2 subscript
    int capitals = 0;         // 0 as written, 1 all capitals, 2 small capitals
    int font = -1;            // -1: the document's default font
    int halfPoints = 24;
    int foreground = 0; // colour table index; 0 is the automatic colour
    int background = 0;

    bool operator==(const CharacterProperties&) const = default;
};

struct ParagraphProperties
{
    int alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
    int lineSpacing = 0; // \sl in twips, or in 240ths of a line when lineMultiple
    bool lineMultiple = false;
    QList<int> tabTwips;
};

struct FontEntry
{
    QString name;
    int codePage = 0; // 0: the document's code page
    QFont::StyleHint hint = QFont::AnyStyle;
};

class FontTable
{
public:
    // Adds or replaces a font; ignored when the table is full or the name is empty.
    void add(int number, FontEntry entry);
    const FontEntry* find(int number) const;

private:
    std::map<int, FontEntry> m_fonts;
};

class ColorTable
{
public:
    // Adds the next entry; nothing means the automatic colour. Ignored when the table is full.
    void add(std::optional<QColor> color);
    // The colour of an index, or nothing for index 0, the automatic colour and unknown indices.
    std::optional<QColor> find(int index) const;

private:
    QList<std::optional<QColor>> m_colors;
};

QTextCharFormat charFormat(const CharacterProperties& properties, int defaultFont,
                           const FontTable& fonts, const ColorTable& colors);
QTextBlockFormat blockFormat(const ParagraphProperties& properties);

} // namespace platform::rtf
