/*
 * Builds a scrollable page that centres a width-limited column between two stretches.
 */
#include "widgets/centered_column.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

CenteredColumn makeCenteredColumn(QWidget* parent, int maxWidth) {
    CenteredColumn c;
    c.scroll = new QScrollArea(parent);
    c.scroll->setWidgetResizable(true);
    c.scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(c.scroll);
    auto* pageRow = new QHBoxLayout(page);
    c.column = new QWidget(page);
    c.column->setMaximumWidth(maxWidth);
    pageRow->addStretch(1);
    // With weights 1, 100 and 1 the column takes nearly all the width until it reaches maxWidth;
    // the stretches share what is left beyond that.
    pageRow->addWidget(c.column, 100);
    pageRow->addStretch(1);
    c.layout = new QVBoxLayout(c.column);
    c.layout->setSpacing(12);
    c.scroll->setWidget(page);
    return c;
}
