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
    if (minimum.isValid() && start < minimum) start = minimum;
    if (maximum.isValid() && start > maximum) start = maximum;
    calendar_->setSelectedDate(start);
    col->addWidget(calendar_);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    ok_ = new QPushButton(QStringLiteral("Aceptar"), this);
    ok_->setAccessibleName(QStringLiteral("Aceptar"));
    ok_->setDefault(true);
    row->addWidget(cancel_);
    row->addWidget(ok_);
    col->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
}

// The pick is kept before the dialog says it ended, so whoever waits reads it.
void DatePickerDialog::done(int result) {
    if (result == QDialog::Accepted) picked_ = calendar_->selectedDate();
    EndingDialog::done(result);
}

DatePickerDialog::~DatePickerDialog() { end(); }

QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QWidget* parent, QDate initial, QDate minimum, QDate maximum) {
    QPointer<DatePickerDialog> dialog = new DatePickerDialog(initial, minimum, maximum, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The answer is read when the dialog ends, before it is deleted.
    auto answer = std::make_shared<std::optional<QDate>>();
    QObject::connect(dialog, &EndingDialog::ended, dialog, [d = dialog.data(), answer] { *answer = d->picked(); });
    dialog->open();
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    co_return *answer;
}

#include "moc_date_picker_dialog.cpp"
