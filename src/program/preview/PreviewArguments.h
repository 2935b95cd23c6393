#pragma once
// The command line of an author's preview: syntavo --preview FILE [--lesson N] [--task M],
// read before the application exists so that a workbook with errors ends the program
// before any window opens.

#include "WorkbookSource.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace preview {

struct PreviewArguments
{
    bool asked = false; // --preview is among the arguments
    QString error;      // what is wrong with them, when asked
    QString workbook;
    int lessonID = 1;
    std::optional<int> taskID; // the lesson's first entry when not given
};

// arguments: without the program's name. Arguments of the preview's own that it does not
// know are an error; Qt's own single-dash options (and their values) are left to Qt.
PreviewArguments parsePreviewArguments(const QStringList& arguments);

QString previewUsage();

// Why the workbook cannot be previewed at this lesson and task (it has no such lesson, or the
// lesson no such task); empty when it can.
QString missingPlace(const install::Workbook& workbook, int lessonID, std::optional<int> taskID);

// What the entry starts a preview with: the arguments and their workbook, checked.
struct PreviewRequest
{
    PreviewArguments arguments;
    install::Workbook workbook;
};

// Reads the command line; when it asks for a preview, reads and checks the workbook and
// prints its problems to standard error as the check command prints them. Returns the exit
// status when the program must end here (bad usage, a workbook with errors or without the
// lesson or task asked for), else nothing,
// with `request` set when a preview was asked for.
std::optional<int> readPreviewRequest(int argc, char** argv,
                                      std::optional<PreviewRequest>& request);

} // namespace preview
