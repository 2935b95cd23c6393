#pragma once
// Helpers shared by the vocabulary tests: readable set output for QCOMPARE, and sets
// built from plain value lists of test data.

#include "diagram/SpeechPartSet.h"

#include <QList>
#include <QStringList>
#include <QtTest/qtestcase.h>

namespace diagram {
// Readable failures: QCOMPARE prints a set as its member list.
template <TSpeechPart First, TSpeechPart Last> char* toString(const TMemberSet<First, Last>& set)
{
    QStringList values;
    for (TSpeechPart value : set)
        values << QString::number(value);
    return qstrdup(("{" + values.join(", ") + "}").toUtf8().constData());
}
} // namespace diagram

namespace vocabulary_test {

template <typename Set> Set setOf(const QList<int>& values)
{
    Set set;
    for (int value : values)
        set.include(value);
    return set;
}

} // namespace vocabulary_test
