#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

// Small pieces both tabs and their dialogs build the same way.
namespace suscripciones_ui {

// A compact square icon button (34 px) for a table row, named by its tooltip.
QToolButton* tableActionIcon(const QString& icon, const QColor& color, const QString& tooltip, QWidget* parent);
// A rounded label on a background colour.
QLabel* chip(const QString& text, const QColor& background, QWidget* parent);
// A table cell holding a chip at its start.
QWidget* chipCell(const QString& text, const QColor& background, QWidget* parent);
// A table of fixed column widths that scrolls inside its page, headings on the
// theme's secondary colour.
QTableWidget* makeTable(const QStringList& headings, const QList<int>& widths, const QString& name, QWidget* parent);
// The red text under a form field; hidden while empty.
QLabel* fieldError(QWidget* parent);
void setFieldError(QLabel* label, const QString& text);
// Width of a dialog's content: `preferred`, or 92 % of the window when it is narrower than 640.
int dialogWidth(QWidget* anchor, int preferred);

}  // namespace suscripciones_ui
