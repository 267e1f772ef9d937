/*
 * Lets the user choose a start and an end day on two calendars that are kept in order. The
 * constructor clamps the initial range, and from then on each change of the start narrows what the
 * end calendar offers. Accepting stores both days in done(), before the base class emits finished,
 * which is when the relay started by pick() reads them.
 */
#include "widgets/date_range_picker_dialog.h"
#include "core/honduras_clock.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_end_relay.h"

namespace {
// Replaces an invalid date with today, then moves it to the nearest bound; an invalid bound is
// skipped. The maximum is applied last, so it wins if the bounds cross.
QDate rangeClamped(QDate date, QDate minimum, QDate maximum) {
    if (!date.isValid()) date = HondurasClock::today();
    if (minimum.isValid() && date < minimum) date = minimum;
    if (maximum.isValid() && date > maximum) date = maximum;
    return date;
}
}  // namespace

DateRangePickerDialog::DateRangePickerDialog(Range initial, QDate minimum, QDate maximum, const QString& helpText,
                                             QWidget* parent)
    : EndingDialog(parent), maximum_(maximum) {
    setWindowTitle(helpText);
    setAccessibleName(helpText);
    auto* col = new QVBoxLayout(this);
    help_ = new QLabel(helpText, this);
    help_->setProperty("variant", QStringLiteral("muted"));
    col->addWidget(help_);

    const QDate from = rangeClamped(initial.first, minimum, maximum);
    // The clamped start serves as the lower bound, so an initial range from the 10th to the 5th
    // opens as the 10th to the 10th.
    const QDate to = rangeClamped(initial.second, from, maximum);
    auto* row = new QHBoxLayout();
    // Takes the member pointer by reference, so each call both builds a column and sets start_ or
    // end_.
    auto calendarColumn = [&](const QString& title, QCalendarWidget*& calendar) {
        auto* box = new QVBoxLayout();
        auto* label = new QLabel(title, this);
        box->addWidget(label);
        calendar = new QCalendarWidget(this);
        calendar->setAccessibleName(title);
        label->setBuddy(calendar);
        box->addWidget(calendar);
        row->addLayout(box);
    };
    calendarColumn(QStringLiteral("Desde"), start_);
    calendarColumn(QStringLiteral("Hasta"), end_);
    start_->setDateRange(minimum, maximum);
    // The handler that ties the calendars together is connected further down, so these first
    // selections do not trigger it.
    start_->setSelectedDate(from);
    end_->setDateRange(from, maximum);
    end_->setSelectedDate(to);
    col->addLayout(row);
    // The end follows the start: never before it.
    connect(start_, &QCalendarWidget::selectionChanged, this, [this] {
        const QDate from = start_->selectedDate();
        // Worked out before the range changes, because narrowing the range can move the selection
        // by itself. With the end on the 7th, a start moved to the 10th takes the end to the 10th;
        // an end on the 20th stays.
        const QDate to = end_->selectedDate() < from ? from : end_->selectedDate();
        end_->setDateRange(from, maximum_);
        end_->setSelectedDate(to);
    });

    const AnswerRow answer = addAnswerRow(col, QStringLiteral("Aplicar"));
    cancel_ = answer.cancel;
    apply_ = answer.ok;
}

DateRangePickerDialog::~DateRangePickerDialog() { end(); }

// The range is kept before the dialog says it ended, so whoever waits reads it.
void DateRangePickerDialog::done(int result) {
    if (result == QDialog::Accepted) picked_ = Range{start_->selectedDate(), end_->selectedDate()};
    EndingDialog::done(result);
}

QCoro::Task<std::optional<DateRangePickerDialog::Range>> DateRangePickerDialog::pick(QWidget* parent, Range initial,
                                                                                     QDate minimum, QDate maximum,
                                                                                     const QString& helpText) {
    return DialogEndRelay::openAndRead<std::optional<Range>>(new DateRangePickerDialog(initial, minimum, maximum, helpText, parent),
        [](DateRangePickerDialog* d) { return d->picked(); });
}

#include "moc_date_range_picker_dialog.cpp"
