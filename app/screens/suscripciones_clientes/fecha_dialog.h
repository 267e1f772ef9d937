#pragma once

#include <optional>

#include <QDate>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// A day picked on a calendar that offers 1 January 2000 to 1 January 2100.
class FechaDialog : public EndingDialog {
    Q_OBJECT
public:
    FechaDialog(const QDate& initial, QWidget* parent = nullptr);
    ~FechaDialog() override;

    // The picked day, or none when the picker was dismissed.
    static QCoro::Task<std::optional<QDate>> elegir(QWidget* parent, QDate initial);

    QCalendarWidget* calendar() const { return calendar_; }
    QPushButton* aceptarButton() const { return aceptar_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    std::optional<QDate> picked() const { return picked_; }

private:
    QCalendarWidget* calendar_;
    QPushButton* aceptar_;
    QPushButton* cancelar_;
    std::optional<QDate> picked_;
};
