#pragma once

#include <optional>
#include <utility>

#include <QColor>
#include <QDate>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/filter_layout_switch.h"

// Pieces the report screens share.
namespace report_widgets {

// A card with a rounded outline, named `name` (its style sheet is keyed by it).
QFrame* makeCard(QWidget* parent, const QString& name);

// Backgrounds of the metric tiles.
QColor tileNeutral();     // the theme's neutral surface
QColor tileLightGreen();
QColor tileLightRed();
QColor tileLightAmber();

// A date as the backend and file names take it ("2025-03-31") and as screens show it ("31/03/2025").
QString backendDate(const QDate& date);
QString shownDate(const QDate& date);

// The entries of a reply's list that are maps; an empty list when the value is no list.
Json mapsOf(const Json& value);

// Picks one end of a date range (the start when `start`) between 1 January 2000 and
// `today`; the other end follows when it would be passed. The new range, or none when
// the picker was cancelled.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickRangeEnd(QWidget* parent, QDate desde, QDate hasta, bool start,
                                                                QDate today);

}  // namespace report_widgets

// A metric tile: the value in large bold type above its caption, on a rounded background,
// the text in whichever of dark or light reads on it. Named "caption: value".
class ReportTile : public QFrame {
    Q_OBJECT
public:
    ReportTile(const QString& caption, const QColor& background, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;
    QString caption() const;
    QColor background() const { return background_; }
    QLabel* valueLabel() const { return value_; }

private:
    QColor background_;
    QLabel* value_;
    QLabel* caption_;
};

// A report's metric tiles, in a row that wraps when narrow, in the order given.
class ReportTilesRow : public QWidget {
    Q_OBJECT
public:
    // Each tile by its caption and background.
    ReportTilesRow(const QList<QPair<QString, QColor>>& tiles, QWidget* parent);
    QList<ReportTile*> tiles() const { return tiles_; }
    ReportTile* tile(int index) const { return tiles_.at(index); }
    // Shown while a load runs and after a good one; a failed load says so in place of the
    // rows, and its figures are not zeros to trust.
    void followLoad(bool loading, const QString& error);

private:
    QList<ReportTile*> tiles_;
};

// A report's filter card (the look of makeCard): its controls in a wrapping row when wide
// and one under the other when narrow, each shown as soon as it moves. The controls are
// made as the card's children and added in their order.
class ReportFilterCard : public QFrame {
    Q_OBJECT
public:
    ReportFilterCard(const QString& name, QWidget* parent);
    // `control` at `rowWidth` px in the row (its own width when 0), at the card's width
    // in the column.
    void addControl(QWidget* control, int rowWidth = 0);
    // The controls, and the row or the column shown, for `wide`; false when they stood so
    // already.
    bool apply(bool wide);
    bool isWide() const { return filtros_.isWide(); }
    bool isPlaced() const { return filtros_.isPlaced(); }

private:
    QWidget* row_;
    QWidget* column_;
    FilterLayoutSwitch filtros_;
};
