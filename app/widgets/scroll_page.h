#pragma once

#include <QString>

#include "core/qt_fwd.h"

// Pages that scroll up and down: a frameless scroll area whose page, resized with it, is
// already its widget. The caller fills `column` through `layout`.
struct ScrollPage {
    QScrollArea* scroll = nullptr;
    QWidget* column = nullptr;
    QVBoxLayout* layout = nullptr;
};

// Whether the page scrolls sideways when it is wider than the area; a form whose rows
// wrap never does.
enum class Sideways { AsNeeded, Never };

// The page is the column itself.
ScrollPage makeScrollPage(QWidget* parent, Sideways sideways = Sideways::AsNeeded);

// Who takes the spare width beside a centred column narrower than its `maxWidth`: with
// thin gutters each side takes one part to the column's hundred; without, the column
// takes it all.
enum class Gutters { Thin, None };

// The page holds one column of at most `maxWidth`, centred, its items `spacing` px apart
// (-1: the style's spacing).
ScrollPage makeCenteredColumn(QWidget* parent, int maxWidth, int spacing = 12, Gutters gutters = Gutters::Thin);

// The body of a screen that reads before it shows: a stacked widget holding the loading
// page (busy_indicator::makePage, its bar `barWidth` wide and named `loadingName`) at 0
// and a scroll page at 1.
struct LoadingScrollStack {
    QStackedWidget* stack = nullptr;
    QWidget* loading = nullptr;
    ScrollPage form;
};
LoadingScrollStack makeLoadingScrollStack(QWidget* parent, Sideways sideways = Sideways::AsNeeded, int barWidth = 240,
                                          const QString& loadingName = QStringLiteral("Cargando"));
