/*
 * Builds the small widgets the subscription screens share: icon buttons, state chips, tables,
 * error labels, plus the width of a dialog. The functions keep no state between calls, and a
 * widget is created under the parent passed in, which then owns it. chipCell() wraps chip() for
 * use in a table cell, and setFieldError() drives the label that fieldError() returns hidden.
 */
#include "screens/suscripciones_clientes/suscripciones_ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include "utils/theme_style.h"
#include "widgets/table_cards_view.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"

namespace suscripciones_ui {

QToolButton* tableActionIcon(const QString& icon, const QColor& color, const QString& tooltip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(icon, color, 20));
    b->setFixedSize(34, 34);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QLabel* chip(const QString& text, const QColor& background, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("EstadoChip"));
    l->setProperty("chipColor", background.name(QColor::HexRgb).toUpper());
    l->setAlignment(Qt::AlignCenter);
    // An invalid colour means no fill: the chip gets a grey outline and keeps the theme's text
    // colour. A filled chip fixes dark text, since its background does not follow the theme.
    if (background.isValid())
        l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: #212121; border-radius: 10px; padding: 2px 10px; }")
                             .arg(background.name()));
    else
        l->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #9E9E9E; border-radius: 10px; padding: 2px 10px; }"));
    return l;
}

QWidget* chipCell(const QString& text, const QColor& background, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(chip(text, background, box));
    // The stretch takes the spare width, so the chip keeps its own size instead of filling the
    // cell.
    row->addStretch();
    return box;
}

QTableWidget* makeTable(const QStringList& headings, const QList<int>& widths, const QString& name, QWidget* parent) {
    auto* t = new QTableWidget(0, headings.size(), parent);
    t->setAccessibleName(name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab then moves on to the next widget instead of walking through the cells.
    t->setTabKeyNavigation(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(44);
    t->horizontalHeader()->setStretchLastSection(false);
    applySecondaryHeading(t);
    // Bounded by both lists: surplus widths are ignored, and a column without one keeps the
    // default width.
    for (int c = 0; c < widths.size() && c < headings.size(); ++c) t->setColumnWidth(c, widths[c]);
    t->setMinimumWidth(200);
    return t;
}

QLabel* fieldError(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("FieldError"));
    l->setStyleSheet(QStringLiteral("color: #C62828; font-size: 11px;"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

void setFieldError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

int dialogWidth(QWidget* anchor, int preferred) {
    QWidget* w = anchor ? anchor->window() : nullptr;
    const int ww = w ? w->width() : preferred;
    // A 600 px window gives 552; from 640 px on the preferred width is returned unchanged.
    return ww < 640 ? int(ww * 0.92) : preferred;
}

}  // namespace suscripciones_ui
