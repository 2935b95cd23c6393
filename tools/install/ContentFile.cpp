#include "ContentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace install {

ContentFile ContentFile::read(const QString& path)
{
    ContentFile result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.problem = QStringLiteral("not found");
        return result;
    }
    if (!info.isFile()) {
        result.problem = QStringLiteral("is not a file");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = QStringLiteral("cannot be read: %1").arg(file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    result.text = decoder.decode(bytes);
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
