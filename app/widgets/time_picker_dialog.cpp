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
    const QTime start = initial.isValid() ? initial : HondurasClock::time();
    edit_->setTime(QTime(start.hour(), start.minute()));
    col->addWidget(edit_);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    cancel_->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("Aceptar"), this);
    ok_->setAccessibleName(QStringLiteral("Aceptar"));
    ok_->setDefault(true);
    row->addWidget(cancel_);
    row->addWidget(ok_);
    col->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    edit_->setFocus();
}

// The pick is kept before the dialog says it ended, so whoever waits reads it.
void TimePickerDialog::done(int result) {
    if (result == QDialog::Accepted) picked_ = QTime(edit_->time().hour(), edit_->time().minute());
    EndingDialog::done(result);
}

TimePickerDialog::~TimePickerDialog() { end(); }

QCoro::Task<std::optional<QTime>> TimePickerDialog::pick(QWidget* parent, QTime initial) {
    QPointer<TimePickerDialog> dialog = new TimePickerDialog(initial, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answer = std::make_shared<std::optional<QTime>>();
    QObject::connect(dialog, &EndingDialog::ended, dialog, [d = dialog.data(), answer] { *answer = d->picked(); });
    dialog->open();
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    co_return *answer;
}

#include "moc_time_picker_dialog.cpp"
