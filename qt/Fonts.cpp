/*
 * Registers two bitmap fonts with Qt and builds the program's fonts from them, or from scalable
 * substitutes where registration failed. The outcome is kept in two flags that start false, so a
 * font asked for before LoadProgramFonts is a substitute. Registering needs the application object
 * to exist.
 */
#include "qt/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace {

const QString kWineFonts = QStringLiteral("/usr/share/wine/fonts/");
bool haveSansSerif = false;
bool haveFixedsys = false;

bool Register(const QString& file, const QString& family) {
    const int id = QFontDatabase::addApplicationFont(kWineFonts + file);
    // A file that loads but lacks the expected family counts as missing, since the fonts are later
    // requested by name.
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family);
}

}  // namespace

void LoadProgramFonts() {
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        haveSansSerif = Register(QStringLiteral("ms_sans_serif.ttf"), QStringLiteral("MS Sans Serif"));
        haveFixedsys = Register(QStringLiteral("fixedsys.ttf"), QStringLiteral("Fixedsys"));
    }
    // Outside the once-only block, so a repeated call sets the application font again.
    QApplication::setFont(DialogFont());
}

QFont DialogFont(bool bold) { return DialogFont(11, bold); }

QFont DialogFont(int pixelHeight, bool bold) {
    QFont font;
    // The bitmap font has no bold face, and Qt cannot embolden a bitmap.
    if (haveSansSerif && pixelHeight == 11 && !bold) {
        // The bitmap font's 13-pixel cell holds characters 11 pixels high.
        font = QFont(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(13);
    } else {
        font = QFont(QStringLiteral("Liberation Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(pixelHeight);
    }
    font.setBold(bold);
    return font;
}

QFont FixedFont() {
    QFont font(haveFixedsys ? QStringLiteral("Fixedsys") : QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(haveFixedsys ? 15 : 12);
    return font;
}
