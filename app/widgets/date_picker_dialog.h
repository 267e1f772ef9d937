#pragma once

#include <optional>

#include <QDate>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// A calendar in a dialog with "Cancelar" and "Aceptar" between two bounds. The initial
// date (today when invalid) is clamped into the bounds, so a stored date outside them
// opens at the nearest selectable day. Enter or a double click on a day accepts it.
class DatePickerDialog : public EndingDialog {
    Q_OBJECT
public:
    DatePickerDialog(QDate initial, QDate minimum, QDate maximum, QWidget* parent = nullptr,
                     const QString& title = QStringLiteral("Seleccionar fecha"));
    ~DatePickerDialog() override;

    // Opens the dialog over `parent` and completes with the date picked, none when cancelled
    // or closed (also when the parent goes away meanwhile).
    static QCoro::Task<std::optional<QDate>> pick(QWidget* parent, QDate initial, QDate minimum, QDate maximum);

    QCalendarWidget* calendar() const { return calendar_; }
    std::optional<QDate> picked() const { return picked_; }
    QPushButton* acceptButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void done(int result) override;

private:
    QCalendarWidget* calendar_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::optional<QDate> picked_;
};
