#pragma once
// The author's preview of the demo workbook SV: a diagram and a mechanics sentence, each
// as the student sees it and with its expected marks shown.

#include <QString>

void savePreviewPages(const QString& sourceRoot, const QString& folder);
