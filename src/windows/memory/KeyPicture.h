#pragma once
// The memory key picture, our own artwork drawn in code: a key on a yellow background with
// the question words on its blade and the question letters on its bow, each element placed
// where the key windows' covers hide it.

#include "memory/KeyMembers.h"

#include <QImage>

class QPainter;

namespace memory {

inline constexpr int keyPictureWidth = 504;
inline constexpr int keyPictureHeight = 240;
// Where the picture stands in every key window's client area.
inline constexpr int keyPictureLeft = 8;
inline constexpr int keyPictureTop = 8;

// The background and the key itself, without any of the marks.
void paintKeyBody(QPainter& painter);
// One mark of the key, in picture coordinates.
void paintKeyMark(QPainter& painter, KeyMark mark);

// The whole picture, 504 x 240.
QImage keyPicture();

} // namespace memory
