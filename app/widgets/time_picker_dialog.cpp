/*
 * Asks for a time and gives it back through a coroutine: pick() opens the dialog, done() stores
 * the answer, and the relay reads picked().
 */
#include "widgets/time_picker_dialog.h"
#include "core/honduras_clock.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "widgets/dialog_end_relay.h"

TimePickerDialog::TimePickerDialog(QTime initial, QWidget* parent, const QString& title) : EndingDialog(parent) {
    setWindowTitle(title);
    setAccessibleName(title);
    auto* col = new QVBoxLayout(this);
    edit_ = new QTimeEdit(this);
    edit_->setAccessibleName(QStringLiteral("Hora"));
    edit_->setDisplayFormat(QStringLiteral("HH:mm"));
    // An invalid time, such as a default QTime, starts the editor at the present time in Honduras.
    // Seconds are dropped: 14:05:37 becomes 14:05:00.
    const QTime start = initial.isValid() ? initial : HondurasClock::time();
    edit_->setTime(QTime(start.hour(), start.minute()));
    col->addWidget(edit_);
    const AnswerRow answer = addAnswerRow(col, QStringLiteral("Aceptar"));
    cancel_ = answer.cancel;
    cancel_->setAutoDefault(false);
    ok_ = answer.ok;
    edit_->setFocus();
}

// The pick is kept before the dialog says it ended, so whoever waits reads it.
void TimePickerDialog::done(int result) {
    // Any other result leaves picked_ without a value, which is how a cancelled dialog is told
    // from midnight.
    if (result == QDialog::Accepted) picked_ = QTime(edit_->time().hour(), edit_->time().minute());
    EndingDialog::done(result);
}

// Called here because picked_ still exists at this point; it is gone once the base destructors
// run.
TimePickerDialog::~TimePickerDialog() { end(); }

QCoro::Task<std::optional<QTime>> TimePickerDialog::pick(QWidget* parent, QTime initial) {
    return DialogEndRelay::openAndRead<std::optional<QTime>>(new TimePickerDialog(initial, parent),
        [](TimePickerDialog* d) { return d->picked(); });
}

#include "moc_time_picker_dialog.cpp"
