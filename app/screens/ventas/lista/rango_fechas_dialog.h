#pragma once

#include <optional>
#include <utility>

#include <QDate>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// "Rango de fechas": a from and a to calendar, both limited to 1 January 2020 … 31
// December of next year; "Aplicar" is disabled while the end is before the start.
class RangoFechasDialog : public EndingDialog {
    Q_OBJECT
public:
    RangoFechasDialog(QDate desde, QDate hasta, QDate hoy, QWidget* parent = nullptr);
    ~RangoFechasDialog() override;

    using Rango = std::pair<QDate, QDate>;
    // Opens the dialog with the range preselected (an unset date as today) and
    // completes with the confirmed range, or none when dismissed.
    static QCoro::Task<std::optional<Rango>> ask(QWidget* parent, std::optional<QDate> desde, std::optional<QDate> hasta);

    std::optional<Rango> result() const { return result_; }
    QCalendarWidget* desdeCalendar() const { return desde_; }
    QCalendarWidget* hastaCalendar() const { return hasta_; }
    QPushButton* aplicarButton() const { return aplicar_; }
    QPushButton* cancelarButton() const { return cancelar_; }

    static QDate primerDia();
    static QDate ultimoDia(QDate hoy);

private:
    void refresh();

    QCalendarWidget* desde_;
    QCalendarWidget* hasta_;
    QPushButton* aplicar_;
    QPushButton* cancelar_;
    std::optional<Rango> result_;
};
