/*
 * Lengths grow by the font size over 10 points: 12-point text turns 100 into 120.
 */
#include "platform/TextScale.h"

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <cmath>

namespace platform {

double textScale()
{
    return std::max(1.0, QApplication::font().pointSizeF() / designPoints);
}

int scaled(int designLength)
{
    return int(std::lround(designLength * textScale()));
}

} // namespace platform
