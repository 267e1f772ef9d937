/*
 * Builds the scrolling skeletons that screens fill with their own widgets. They all start from one
 * frameless, resizable scroll area. The centred form puts a page widget between the area and the
 * column, and the loading form puts a plain scroll page in a stack behind a busy page.
 */
#include "widgets/scroll_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/busy_indicator.h"

namespace {

QScrollArea* framelessScrollArea(QWidget* parent, Sideways sideways) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (sideways == Sideways::Never) scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

}  // namespace

ScrollPage makeScrollPage(QWidget* parent, Sideways sideways) {
    ScrollPage p;
    p.scroll = framelessScrollArea(parent, sideways);
    p.column = new QWidget(p.scroll);
    p.layout = new QVBoxLayout(p.column);
    // The layout is already on the column here; QScrollArea needs that before setWidget, or
    // widgets added later may not show.
    p.scroll->setWidget(p.column);
    return p;
}

ScrollPage makeCenteredColumn(QWidget* parent, int maxWidth, int spacing, Gutters gutters) {
    ScrollPage p;
    p.scroll = framelessScrollArea(parent, Sideways::AsNeeded);
    auto* page = new QWidget(p.scroll);
    auto* pageRow = new QHBoxLayout(page);
    p.column = new QWidget(page);
    p.column->setMaximumWidth(maxWidth);
    // Thin gutters give stretches of 1:100:1, so 1020 px split as 10, 1000 and 10 until the column
    // reaches `maxWidth`.
    const int gutter = gutters == Gutters::Thin ? 1 : 0;
    pageRow->addStretch(gutter);
    pageRow->addWidget(p.column, 100);
    pageRow->addStretch(gutter);
    p.layout = new QVBoxLayout(p.column);
    p.layout->setSpacing(spacing);
    p.scroll->setWidget(page);
    return p;
}

LoadingScrollStack makeLoadingScrollStack(QWidget* parent, Sideways sideways, int barWidth,
                                          const QString& loadingName) {
    LoadingScrollStack s;
    s.stack = new QStackedWidget(parent);
    s.loading = busy_indicator::makePage(s.stack, barWidth, loadingName);
    // Added first, the loading page gets index 0 and is the one shown at the start.
    s.stack->addWidget(s.loading);
    s.form = makeScrollPage(s.stack, sideways);
    s.stack->addWidget(s.form.scroll);
    return s;
}
