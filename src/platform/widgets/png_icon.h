#pragma once

#include <QIcon>
#include <QMap>
#include <QString>

namespace corvane {

// An icon drawn from PNG files, one a size, each read the first time a size it serves is drawn: where
// the window system never asks for the window icon (Wayland, offscreen), nothing is decoded. Qt's own
// file icon guesses each file's format, which loads every image plugin to ask it.
QIcon pngIcon(const QMap<int, QString>& filesBySide);

} // namespace corvane
