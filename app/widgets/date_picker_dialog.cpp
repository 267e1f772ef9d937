/*
 * Lets the user pick one day on a calendar and returns it through a coroutine. Accepting runs
 * done(), which stores the selected day before the base class emits finished; the relay reads
 * picked() during that signal and returns it once ended has resumed the wait.
 */
#include "widgets/date_picker_dialog.h"
#include "core/honduras_clock.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_end_relay.h"

DatePickerDialog::DatePickerDialog(QDate initial, QDate minimum, QDate maximum, QWidget* parent, const QString& title)
    : EndingDialog(parent) {
    setWindowTitle(title);
    setAccessibleName(title);
    auto* col = new QVBoxLayout(this);
    calendar_ = new QCalendarWidget(this);
    calendar_->setAccessibleName(QStringLiteral("Fecha"));
    calendar_->setDateRange(minimum, maximum);
    QDate start = initial.isValid() ? initial : HondurasClock::today();
    // With bounds from the 5th to the 20th, an initial 25th opens at the 20th and a 2nd at the
    // 5th. An invalid bound skips its clamp.
    if (minimum.isValid() && start < minimum) start = minimum;
    if (maximum.isValid() && start > maximum) start = maximum;
    calendar_->setSelectedDate(start);
    col->addWidget(calendar_);
    const AnswerRow answer = addAnswerRow(col, QStringLiteral("Aceptar"));
    cancel_ = answer.cancel;
    ok_ = answer.ok;
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
}

// The pick is kept before the dialog says it ended, so whoever waits reads it.
void DatePickerDialog::done(int result) {
    if (result == QDialog::Accepted) picked_ = calendar_->selectedDate();
    EndingDialog::done(result);
}

// Ends the wait while picked_ is still alive, for a dialog destroyed without being answered.
DatePickerDialog::~DatePickerDialog() { end(); }

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QWidget* parent, QDate initial, QDate minimum, QDate maximum) {
    return DialogEndRelay::openAndRead<std::optional<QDate>>(new DatePickerDialog(initial, minimum, maximum, parent),
        [](DatePickerDialog* d) { return d->picked(); });
}

#include "moc_date_picker_dialog.cpp"
