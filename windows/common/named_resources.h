// The named cursor images and bitmaps the program registers at start (the
// viewer's hand, fist and zoom cursors, the settings arrows), drawn in code.
#pragma once

#include <QCursor>
#include <QImage>
#include <QString>

namespace windows {

// Registers the six resources once; later calls do nothing.
void RegisterNamedResources();

// A registered cursor ("HAND_GRABBER", "HAND_GRABBER_FIST", "ZOOM_IN",
// "ZOOM_OUT"); the arrow cursor for any other name.
QCursor NamedCursor(const QString& name);

// A registered bitmap ("MORE_SETTINGS_ARROW_DOWN", "MORE_SETTINGS_ARROW_UP",
// 16 x 6); a null image for any other name.
QImage NamedBitmap(const QString& name);

}  // namespace windows
