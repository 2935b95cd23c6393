#pragma once
// Where a certificate printed to a file goes when the student has no printer: a file named
// after the lesson in a folder that exists and can be written.

#include <QString>

namespace lessons {

// The lesson's name as part of a file name that every desktop accepts: characters that some
// file system forbids become "-" (a colon between words reads " - "), invisible and control
// characters (text direction overrides, tabs, line feeds) go, runs of spaces become
// one, and a very long name is cut.
QString certificateFileName(const QString& lessonName);

// The user's documents folder when it exists and can be written, else the home folder.
QString certificateFolder();

// certificateFolder() joined with certificateFileName().
QString suggestedCertificatePdf(const QString& lessonName);

} // namespace lessons
