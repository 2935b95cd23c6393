#pragma once
// A report laid out on printed pages: the title, the school, the workbook and the date at the
// top of every page, "Page N of M" at the foot, the picture first and the tables under it.
// A table's note (what its figures lack) stands under its title, its header row heads every
// page it runs over, and long cells wrap.

#include "print/ReportPrinting.h"

class QPagedPaintDevice;

namespace print {

// False with the reason in `problem` when the device cannot be painted on.
bool paintReport(QPagedPaintDevice& device, const ReportJob& job, QString& problem);

} // namespace print
