#include "platform/GuardedConnect.h"

#include "db/DatabaseError.h"
#include "platform/MessageBox.h"

namespace platform {

namespace {
const char* const errorCaption = "The Syntavo";
const char* const unknownErrorText = "An unexpected error occurred.";
} // namespace

void showError(std::exception_ptr error)
{
    if (!error)
        return;
    const QString text = errorMessageOf(error);
    try {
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
