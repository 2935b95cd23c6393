/*
 * Defines logLesson. Because of QtCriticalMsg, its warnings stay off unless enabled.
 */
#include "lessons/Log.h"

namespace lessons {
Q_LOGGING_CATEGORY(logLesson, "syntavo.lesson", QtCriticalMsg)
} // namespace lessons
