#pragma once
// A file that this process cannot write while the object lives, as a classroom's machine-wide
// settings are for a student: read-only by its mode, or immutable where the tests run as root
// (who may write any file whatever its mode).

#include <QFile>
#include <QProcess>
#include <QString>
#include <unistd.h>

class UnwritableFile
{
public:
    explicit UnwritableFile(QString path) : m_path(std::move(path))
    {
        m_root = ::geteuid() == 0;
        m_ok = m_root ? chattr(QStringLiteral("+i"))
                      : QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup);
    }
    ~UnwritableFile()
    {
        if (m_root)
            chattr(QStringLiteral("-i"));
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

    // False when the file could not be made unwritable (chattr missing or refused).
    bool ok() const { return m_ok; }

private:
    bool chattr(const QString& flag) const
    {
        return QProcess::execute(QStringLiteral("chattr"), {flag, m_path}) == 0;
    }

    QString m_path;
    bool m_root = false;
    bool m_ok = false;
};
