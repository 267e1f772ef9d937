#pragma once

#include "core/qt_fwd.h"

// A card's "⋮" button (its tooltip and accessible name "Acciones") whose click opens its
// menu, created empty for the caller to fill through button->menu().
QToolButton* makeActionsMenuButton(QWidget* parent);
