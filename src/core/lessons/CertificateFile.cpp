/*
 * Builds the suggested path of a certificate PDF. certificateFileName filters the lesson's name
 * one code point at a time, rewrites colons and characters that file systems forbid, folds spaces
 * and cuts the result; certificateFolder picks a folder that can be written, and
 * suggestedCertificatePdf joins the two.
 */
#include "lessons/CertificateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace lessons {

namespace {

// QString::left counts UTF-16 units, and each unit takes at most 3 UTF-8 bytes, so 60 units stay
// under 180 bytes.
constexpr int maxNameLength = 60;

bool keptInFileName(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:   // tab, line feed, NUL...
    case QChar::Other_Format:    // direction overrides, zero-width joiners
    case QChar::Other_Surrogate: // half of a pair, alone
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace

QString certificateFileName(const QString& lessonName)
{
    QString name;
    name.reserve(lessonName.size());
    // toUcs4 joins surrogate pairs, so a character beyond the basic plane is judged by its own
    // category.
    for (const uint codePoint : lessonName.toUcs4()) {
        const char32_t c = codePoint;
        // A dropped character becomes a space, not nothing, so the words it separated stay apart:
        // "Nouns\tVerbs" gives "Nouns Verbs".
        name += keptInFileName(c) ? QString::fromUcs4(&c, 1) : QStringLiteral(" ");
    }
    // "Getting Started: Sentences" reads "Getting Started - Sentences".
    static const QRegularExpression colon(QStringLiteral(R"(\s*:\s*)"));
    name.replace(colon, QStringLiteral(" - "));
    static const QRegularExpression forbidden(QStringLiteral(R"([/\\*?"<>|])"));
    name.replace(forbidden, QStringLiteral("-"));
    // Well inside the 255 bytes a file name may have, whatever the script.
    name = name.simplified().left(maxNameLength).trimmed();
    QString file = QStringLiteral("Certificate");
    // A name that is empty or holds only dropped characters gives "Certificate.pdf".
    if (!name.isEmpty())
        file += QStringLiteral(" - ") + name;
    return file + QStringLiteral(".pdf");
}

QString certificateFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QFileInfo folder(documents);
    // writableLocation can return an empty string, and the folder it names may not exist.
    if (!documents.isEmpty() && folder.isDir() && folder.isWritable())
        return documents;
    return QDir::homePath();
}

QString suggestedCertificatePdf(const QString& lessonName)
{
    return QDir(certificateFolder()).filePath(certificateFileName(lessonName));
}

} // namespace lessons
