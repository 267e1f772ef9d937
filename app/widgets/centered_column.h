#pragma once

#include "core/qt_fwd.h"

// A settings page's body: a frameless scroll area whose page holds one column of at most
// `maxWidth`, centred, its items 12 px apart. The caller fills `layout`.
struct CenteredColumn {
    QScrollArea* scroll = nullptr;
    QWidget* column = nullptr;
    QVBoxLayout* layout = nullptr;
};
CenteredColumn makeCenteredColumn(QWidget* parent, int maxWidth);
