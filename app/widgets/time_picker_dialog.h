#pragma once

#include <optional>

#include <QTime>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

class QTimeEdit;

// Hours (0 to 23) and minutes in a dialog with "Cancelar" and "Aceptar". Enter accepts.
class TimePickerDialog : public EndingDialog {
    Q_OBJECT
public:
    explicit TimePickerDialog(QTime initial, QWidget* parent = nullptr,
                              const QString& title = QStringLiteral("Seleccionar hora"));
    ~TimePickerDialog() override;

    // Opens the dialog over `parent` and completes with the hour and minute picked (seconds
    // 0), none when cancelled or closed (also when the parent goes away meanwhile).
    static QCoro::Task<std::optional<QTime>> pick(QWidget* parent, QTime initial);

    QTimeEdit* timeEdit() const { return edit_; }
    std::optional<QTime> picked() const { return picked_; }
    QPushButton* acceptButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void done(int result) override;

private:
    QTimeEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::optional<QTime> picked_;
};
