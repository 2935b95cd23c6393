#include "ContentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace install {

namespace {

struct FileCloser
{
    int fd;
    ~FileCloser() { ::close(fd); }
};

QString tooLarge(qint64 size, qint64 maxBytes)
{
    return QStringLiteral("is %1 bytes long; the tool reads files of at most %2 bytes (%3 MiB)")
        .arg(size)
        .arg(maxBytes)
        .arg(maxBytes / (1024 * 1024));
}

} // namespace

FileBytes readRegularFile(const QString& path, qint64 maxBytes, bool followLinks)
{
    FileBytes result;
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        const int error = errno;
        result.problem = error == ENOENT ? QStringLiteral("not found")
                         : error == ELOOP
                             ? QStringLiteral("is a link")
                             : QStringLiteral("cannot be read: %1").arg(qt_error_string(error));
        return result;
    }
    FileCloser closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.problem = QStringLiteral("is not a regular file");
        return result;
    }
    if (info.st_size > maxBytes) {
        result.problem = tooLarge(info.st_size, maxBytes);
        return result;
    }
    // Read to the end, not to the size stat gave: a file may grow meanwhile.
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.problem = QStringLiteral("cannot be read: %1").arg(qt_error_string(errno));
            return result;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes) {
            result.problem = tooLarge(bytes.size() + n, maxBytes);
            return result;
        }
        bytes.append(buffer, n);
    }
    result.bytes = bytes;
    result.ok = true;
    return result;
}

ContentFile ContentFile::read(const QString& folder, const QString& relative)
{
    ContentFile result;
    const QFileInfo info(QDir(folder).filePath(relative));
    if (!info.exists()) {
        result.problem = QStringLiteral("not found");
        return result;
    }
    // Links resolved, the file must lie below the workbook's folder: a workbook must not
    // copy another file the importer can read (/etc/shadow, /proc/self/environ) into pages
    // that students see.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    const QString below = canonicalFolder.endsWith(QLatin1Char('/'))
                              ? canonicalFolder
                              : canonicalFolder + QLatin1Char('/');
    if (canonicalFolder.isEmpty() || !canonical.startsWith(below)) {
        result.problem = QStringLiteral("is outside the workbook's folder");
        return result;
    }
    const FileBytes file = readRegularFile(canonical, maxSourceFileBytes, false);
    if (!file.ok) {
        result.problem = file.problem;
        return result;
    }
    // The database cannot hold a NUL in a text, and no page needs one.
    if (file.bytes.contains('\0')) {
        result.problem = QStringLiteral("holds a NUL character");
        return result;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    result.text = decoder.decode(file.bytes);
    if (decoder.hasError()) {
        // Stored as it is, such a page would show replacement characters.
        result.text.clear();
        result.problem = QStringLiteral("is not UTF-8 text");
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace install
