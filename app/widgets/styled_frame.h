#pragma once

#include <QString>

#include "core/qt_fwd.h"

// A frame that paints itself through its own style sheet: a card, a plate, a tile. `look`
// (its background, border and radius as style-sheet declarations) is written for the frame's
// object name, so that it reaches none of the widgets inside; `inside` adds rules for the
// widgets it holds (a text colour).
QFrame* makeStyledFrame(QWidget* parent, const QString& name, const QString& look, const QString& inside = {});
// The same for a frame made otherwise: a subclass that styles itself, a view's page.
void setFrameLook(QWidget* frame, const QString& name, const QString& look, const QString& inside = {});

// The look most cards share: a 1 px border of `color` and corners rounded by `radius` px,
// over `background` when one is given.
QString outlinedLook(int radius, const QString& color = QStringLiteral("palette(mid)"), const QString& background = {});

// A panel of a settings page: a styled panel, filled with `background` and its corners
// rounded by 8 px when one is given. Its object name holds its address, so that a panel
// inside another takes none of its rules.
QFrame* makePanelCard(QWidget* parent, const QString& background = {});
