#pragma once
// The windows were laid out for "MS Sans Serif" (8 point, 11-pixel characters)
// and the list viewer for "Fixedsys". Debian's fonts-wine ships both as
// bitmap fonts that fontconfig does not index; registering them with Qt gives
// the layouts the metrics they were designed for.

#include <QFont>

// Registers the bundled fonts once and sets the application's font.
void LoadProgramFonts();

// The dialog font: MS Sans Serif where present, else a close scalable one.
QFont DialogFont(bool bold = false);

// The same family at another character height in pixels.
QFont DialogFont(int pixelHeight, bool bold);

// A fixed-width font of about 9 point.
QFont FixedFont();
