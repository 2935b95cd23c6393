#pragma once
// Renders the diagram page with a diagram sentence and a mechanics sentence of the demo
// workbook, unmarked, partly marked and complete, to PNG files in folder.

#include <QString>

class TfMain;

void saveDiagramPages(TfMain& main, const QString& folder);
