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
    const QDate to = rangeClamped(initial.second, from, maximum);
    auto* row = new QHBoxLayout();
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
    start_->setSelectedDate(from);
    end_->setDateRange(from, maximum);
    end_->setSelectedDate(to);
    col->addLayout(row);
    // The end follows the start: never before it.
    connect(start_, &QCalendarWidget::selectionChanged, this, [this] {
        const QDate from = start_->selectedDate();
        const QDate to = end_->selectedDate() < from ? from : end_->selectedDate();
        end_->setDateRange(from, maximum_);
        end_->setSelectedDate(to);
    });

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    apply_ = new QPushButton(QStringLiteral("Aplicar"), this);
    apply_->setAccessibleName(QStringLiteral("Aplicar"));
    apply_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    col->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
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
    QPointer<DateRangePickerDialog> dialog = new DateRangePickerDialog(initial, minimum, maximum, helpText, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answer = std::make_shared<std::optional<Range>>();
    QObject::connect(dialog, &EndingDialog::ended, dialog, [d = dialog.data(), answer] { *answer = d->picked(); });
    dialog->open();
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    co_return *answer;
}

#include "moc_date_range_picker_dialog.cpp"
