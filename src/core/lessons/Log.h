#pragma once
// The lessons' logging category, syntavo.lesson: history and score writes that failed, with
// the engine's reason. Off by default, as every category of the program (see db/Log.h).

#include <QLoggingCategory>

namespace lessons {
Q_DECLARE_LOGGING_CATEGORY(logLesson)
} // namespace lessons
