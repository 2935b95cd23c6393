#pragma once
// A file that a workbook names (a review page, a question) read as the text the database
// stores for it: its bytes as UTF-8 text, which covers RTF, a 7-bit format, as well. Only a
// regular file inside the workbook's folder is read, and none larger than the tool reads.

#include <QByteArray>
#include <QString>

namespace install {

// The largest workbook source, review page or question file the tool reads. Checking a
// workbook takes memory in proportion to its source, so this bounds that too.
inline constexpr qint64 maxSourceFileBytes = 4 * 1024 * 1024;
// The program shows no review page or question longer than this (in characters): it says
// the text is too large instead.
inline constexpr qsizetype maxShownPageSize = 1024 * 1024;

struct FileBytes
{
    bool ok = false;
    QByteArray bytes;
    QString problem; // "not found", "is not a regular file", ...
};

// Reads a regular file of at most maxBytes without blocking on a FIFO or a device; with
// followLinks false, a link at path is refused.
FileBytes readRegularFile(const QString& path, qint64 maxBytes, bool followLinks);

struct ContentFile
{
    bool ok = false;
    QString text;
    QString problem; // why it could not be read: "not found", "is not UTF-8 text", ...

    // relative names the file as the workbook does; it must stay inside folder once links
    // are resolved.
    static ContentFile read(const QString& folder, const QString& relative);
};

} // namespace install
