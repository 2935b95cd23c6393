#pragma once
// The password protector of the settings harnesses, keyed in the run's scratch folder.

#include "FuzzSupport.h"
#include "config/PasswordProtector.h"

namespace fuzzsupport {

inline const config::PasswordProtector& protector()
{
    static const config::PasswordProtector keyed(scratchDir().filePath(QStringLiteral("key")));
    return keyed;
}

} // namespace fuzzsupport
