#pragma once

#include <QColor>
#include <QString>

#include "core/qt_fwd.h"

class QFont;
class QRect;
class QStyleOptionViewItem;

// Coloured chips ("Activo" on green, "Inactivo" on grey): the colours the lists share and
// the pill drawn in a table cell or a painted card.
namespace chip_colors {
// Dark enough that white letters on them read at 4.5:1 or better, in both modes.
inline QColor verde() { return QColor(0x2E, 0x7D, 0x32); }
inline QColor gris() { return QColor(0x61, 0x61, 0x61); }
inline QColor naranja() { return QColor(0xB2, 0x4A, 0x00); }
inline QColor azulGris() { return QColor(0x45, 0x5A, 0x64); }
inline QColor rojo() { return QColor(0xC6, 0x28, 0x28); }
}  // namespace chip_colors

// A pill as wide as its text (and its Material icon, when one is given) within `cell`,
// vertically centred, left-aligned, in `background` with the text in `foreground`
// (white unless told); a text too long for the cell is elided.
void paintChip(QPainter* painter, const QRect& cell, const QFont& font, const QString& text, const QColor& background,
               const QString& icon = QString(), const QColor& foreground = Qt::white);
// A delegate's cell drawn by the style without its text, and without its icon unless
// kept (background, selection, focus), for a delegate that paints the content itself;
// gives the text. `opt` is the cell's option after initStyleOption.
enum class CellIcon { Cleared, Kept };
QString paintCellFrame(QPainter* painter, QStyleOptionViewItem opt, CellIcon icon = CellIcon::Cleared);
// The width such a chip takes for `text` (without elision).
int chipWidth(const QFont& font, const QString& text, bool withIcon);
