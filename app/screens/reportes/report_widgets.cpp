/*
 * Gives the report screens their common cards, tiles, date texts and range picking. The free
 * functions keep no state. ReportTilesRow creates one ReportTile per caption and colour and keeps
 * them in that order, so a screen can fill them by index. ReportFilterCard registers each control
 * with both a row and a column layout, and apply() then chooses which of the two holds the
 * controls and is visible.
 */
#include "screens/reportes/report_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

#include "utils/contrast.h"
#include "utils/theme_style.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/fila_fluida.h"
#include "widgets/styled_frame.h"

namespace report_widgets {

QFrame* makeCard(QWidget* parent, const QString& name) { return makeStyledFrame(parent, name, outlinedLook(10)); }

// Read from the current theme at each call, unlike the three fixed colours below; a tile keeps the
// colour it was built with.
QColor tileNeutral() { return currentThemeColors().surfaceVariant; }
QColor tileLightGreen() { return QColor(0xC8, 0xE6, 0xC9); }
QColor tileLightRed() { return QColor(0xFF, 0xCD, 0xD2); }
QColor tileLightAmber() { return QColor(0xFF, 0xEC, 0xB3); }

QString backendDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QString shownDate(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

// The result is an array whatever comes in, so callers can loop without checking. For [{"a":1}, 5,
// null] it holds just the first entry.
Json mapsOf(const Json& value) {
    Json out = Json::array();
    if (!value.is_array()) return out;
    for (const Json& e : value)
        if (e.is_object()) out.push_back(e);
    return out;
}

// The pair returned is in order, first not after second, whichever end was picked.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickRangeEnd(QWidget* parent, QDate desde, QDate hasta, bool start,
                                                                QDate today) {
    auto picking = DatePickerDialog::pick(parent, start ? desde : hasta, QDate(2000, 1, 1), today);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked) co_return std::nullopt;
    // With 25/03 to 31/03, a start of 10/04 gives 10/04 to 10/04, while 28/03 gives 28/03 to
    // 31/03.
    if (start) co_return std::make_pair(*picked, *picked > hasta ? *picked : hasta);
    // With 25/03 to 31/03, an end of 20/03 gives 20/03 to 20/03.
    co_return std::make_pair(*picked < desde ? *picked : desde, *picked);
}

}  // namespace report_widgets

ReportTile::ReportTile(const QString& caption, const QColor& background, QWidget* parent)
    : QFrame(parent), background_(background) {
    const QColor ink = contrast::readableOn(background);
    // The text colour reaches both labels through the object name in the selector, so renaming a
    // tile would lose it.
    setFrameLook(this, QStringLiteral("ReportTile"),
                 QStringLiteral("background: %1; border-radius: 12px;").arg(cssColor(background)),
                 QStringLiteral("#ReportTile QLabel { color: %1; }").arg(cssColor(ink)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(2);
    value_ = new QLabel(QStringLiteral("0"), this);
    value_->setTextFormat(Qt::PlainText);
    QFont big = value_->font();
    // Relative to the inherited font: 10 pt becomes 16 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    value_->setFont(big);
    caption_ = new QLabel(caption, this);
    caption_->setTextFormat(Qt::PlainText);
    col->addWidget(value_);
    col->addWidget(caption_);
    setMinimumWidth(150);
    // The label already reads 0; this call sets the accessible name, which needs the caption label
    // to exist.
    setValue(QStringLiteral("0"));
}

// Use this and not valueLabel() to change the figure, or the accessible name would keep the old
// one.
void ReportTile::setValue(const QString& value) {
    value_->setText(value);
    setAccessibleName(caption_->text() + QStringLiteral(": ") + value);
}

QString ReportTile::value() const { return value_->text(); }
QString ReportTile::caption() const { return caption_->text(); }

ReportTilesRow::ReportTilesRow(const QList<QPair<QString, QColor>>& tiles, QWidget* parent) : QWidget(parent) {
    // With its width ignored, the row accepts whatever its parent gives and wraps instead of
    // widening the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* flow = new FilaFluida(this, 12, 12);
    for (const auto& [caption, color] : tiles) {
        auto* tile = new ReportTile(caption, color, this);
        flow->addWidget(tile);
        tiles_ << tile;
    }
}

// Hidden only when no load runs and there is an error; starting another load shows the tiles again
// even if the old error is still passed.
void ReportTilesRow::followLoad(bool loading, const QString& error) { setVisible(loading || error.isEmpty()); }

ReportFilterCard::ReportFilterCard(const QString& name, QWidget* parent) : QFrame(parent) {
    setFrameLook(this, name, outlinedLook(10));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    auto* inner = new QVBoxLayout(this);
    inner->setContentsMargins(12, 12, 12, 12);
    row_ = new QWidget(this);
    new FilaFluida(row_, 12, 8);
    column_ = new QWidget(this);
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    inner->addWidget(row_);
    inner->addWidget(column_);
    filtros_.setShowOnMove(true);
}

// Only registers the control and its two possible places; apply() does the placing.
void ReportFilterCard::addControl(QWidget* control, int rowWidth) {
    filtros_.add({control, {row_->layout()}, {column_->layout()}, rowWidth});
}

// Visibility follows the move: when the switch reports no change, both containers are left alone,
// so this can be called on every resize.
bool ReportFilterCard::apply(bool wide) {
    if (!filtros_.apply(wide)) return false;
    row_->setVisible(wide);
    column_->setVisible(!wide);
    return true;
}
