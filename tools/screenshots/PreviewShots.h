#pragma once
// The author's preview of the demo workbooks: a diagram and a mechanics sentence of SV, each
// as the student sees it and with its expected marks shown, and the sentences that try the
// page's layout hardest (the longest, a compound one, two sentences in one item).

#include <QString>

void savePreviewPages(const QString& sourceRoot, const QString& folder);
