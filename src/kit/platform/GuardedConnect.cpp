#include "platform/GuardedConnect.h"

#include "db/DatabaseError.h"
#include "platform/MessageBox.h"

namespace platform {

namespace {
const char* const errorCaption = "The Syntavo";
const char* const unknownErrorText = "An unexpected error occurred.";
const char* const serverLostCaption = "Database Error";
const char* const serverLostText = "The school's server could not be reached. Please try again "
                                   "in a moment: the program connects again by itself.";

// A lost server is told in the program's words: the engine's own text (which the database
// layer has logged for the administrator) means nothing to a student.
bool serverLost(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::EffDatabaseError& databaseError) {
        return databaseError.serverLost();
    } catch (...) {
        return false;
    }
}
} // namespace

void showError(std::exception_ptr error)
{
    if (!error)
        return;
    const bool lost = serverLost(error);
    // The engine's own words stay on standard error, for the administrator.
    if (lost)
        qWarning("The school's server could not be reached: %s",
                 qUtf8Printable(errorMessageOf(error)));
    const QString text = lost ? QString::fromLatin1(serverLostText) : errorMessageOf(error);
    try {
        if (lost)
            showMessage(nullptr, QString::fromLatin1(serverLostCaption), text,
                        MessageIcon::Warning);
        else
            showMessage(nullptr, QString::fromLatin1(errorCaption), text, MessageIcon::Error);
    } catch (...) {
        // Nothing may leave the event loop; the message is not lost without trace.
        qCritical("%s", qUtf8Printable(text));
    }
}

QString errorMessageOf(std::exception_ptr error)
{
    QString text;
    if (!error)
        return QString::fromLatin1(unknownErrorText);
    try {
        std::rethrow_exception(error);
    } catch (const db::EDatabaseError& databaseError) {
        text = databaseError.message();
    } catch (const std::exception& standardError) {
        text = QString::fromUtf8(standardError.what());
    } catch (...) {
    }
    return text.isEmpty() ? QString::fromLatin1(unknownErrorText) : text;
}

} // namespace platform
