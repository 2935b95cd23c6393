#pragma once
// Renders, for every workbook in the list, its first review page, question and diagram or
// mechanics problem to PNG files in folder ("SV-review.png", "DORA1-diagram.png", ...).

#include <QString>

class TfMain;

void saveWorkbookPages(TfMain& main, const QString& folder);
