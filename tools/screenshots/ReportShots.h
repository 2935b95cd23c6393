#pragma once
// Renders to PNG files in folder the teacher's Reports window over a class that has worked
// some lessons through the real pages: right and wrong answers, refused marks, Help, lessons
// left half done. The students are added to main's database; the overview is also saved as
// the PDF its Save as PDF writes.

#include <QString>

class TfMain;

void saveReportWindows(TfMain& main, const QString& folder);
