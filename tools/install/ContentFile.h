#pragma once
// A file that a workbook names (a review page, a question) read as the text the database
// stores for it: its bytes as UTF-8 text, which covers RTF, a 7-bit format, as well.

#include <QString>

namespace install {

struct ContentFile
{
    bool ok = false;
    QString text;
    QString problem; // why it could not be read: "not found", "is not UTF-8 text", ...

    static ContentFile read(const QString& path);
};

} // namespace install
