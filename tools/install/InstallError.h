#pragma once
// A failure of the installation tool's own (a folder that is missing, a file that
// vanished, a role that may not be used), as opposed to one the database engine reports.

#include <QString>
#include <stdexcept>

namespace install {

class InstallError : public std::runtime_error
{
public:
    explicit InstallError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace install
