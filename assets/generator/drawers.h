#pragma once
// The drawing of every listed picture, by program and name.
#include <QImage>
#include <QStringList>
#include <functional>
#include <string_view>
#include <vector>

namespace drawers {

// Draws picture `name` (control index `index`) of `program`. Plain pictures come back opaque;
// strips come back as figures on a transparent picture (the generator flattens them and
// derives their masks). A null image means the generator has no drawing for the name.
QImage Draw(std::string_view program, std::string_view name, int index);

// The hacking saver's pictures (codrixa.cpp).
QImage DrawCodrixa(std::string_view name, int index);
// The falling-heroine saver (fikkaro.cpp) and the nuisance saver (pestivo.cpp).
QImage DrawFikkaro(std::string_view name, int index);
QImage DrawPestivo(std::string_view name, int index);
// The sword saver (kendrilo.cpp).
QImage DrawKendrilo(std::string_view name, int index);

// The CD player's pictures (vinoreo.cpp).
QImage DrawVinoreo(std::string_view name, int index);

// The mascot's keyed strips (mirevane.cpp).
QImage DrawMirevane(std::string_view name, int index);
// The turtle saver (carapino.cpp).
QImage DrawCarapino(std::string_view name, int index);
// The bath saver (yumorin.cpp).
QImage DrawYumorin(std::string_view name, int index);
// The launcher (portelle.cpp).
QImage DrawPortelle(std::string_view name, int index);

// The calendar (diarvo.cpp).
QImage DrawDiarvo(std::string_view name, int index);
// The calendar window as shown, one per season, for the contact sheet.
std::vector<QImage> DiarvoPreviews();

// The wallpaper changer (murivex.cpp).
QImage DrawMurivex(std::string_view name, int index);
// Its catalogue's thumbnails for the contact sheet, and its wallpaper files and bonus resources.
std::vector<QImage> MurivexPreviews();
int MakeWallpapers(const QStringList& args);

// The programs' icons for the desktop's menus at the theme's sizes, and a sheet of them
// (icons.cpp): args <hicolor folder> <sheet.png>.
int MakeIcons(const QStringList& args);

}  // namespace drawers
