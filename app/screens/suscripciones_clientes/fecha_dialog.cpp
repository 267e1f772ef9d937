/*
 * Lets the user pick one day and returns it through a coroutine. Aceptar and activating a day on
 * the calendar both store the day in picked_ and accept; cancelling leaves it empty. elegir()
 * opens the dialog, waits for its end and reads picked_ before scheduling deletion.
 */
#include "screens/suscripciones_clientes/fecha_dialog.h"
#include "core/honduras_clock.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_end_relay.h"

FechaDialog::FechaDialog(const QDate& initial, QWidget* parent) : EndingDialog(parent) {
    setWindowTitle(QStringLiteral("Seleccionar fecha"));
    setAccessibleName(QStringLiteral("Seleccionar fecha"));
    auto* col = new QVBoxLayout(this);
    calendar_ = new QCalendarWidget(this);
    calendar_->setAccessibleName(QStringLiteral("Calendario"));
    // The range is set before the initial day, so the selection falls under it from the start.
    calendar_->setMinimumDate(QDate(2000, 1, 1));
    calendar_->setMaximumDate(QDate(2100, 1, 1));
    // An invalid initial day opens the calendar on today's date by the Honduras clock.
    calendar_->setSelectedDate(initial.isValid() ? initial : HondurasClock::today());
    calendar_->setGridVisible(true);
    col->addWidget(calendar_);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    aceptar_ = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar_->setAccessibleName(QStringLiteral("Aceptar"));
    aceptar_->setDefault(true);
    row->addWidget(cancelar_);
    row->addWidget(aceptar_);
    col->addLayout(row);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(aceptar_, &QPushButton::clicked, this, [this] {
        picked_ = calendar_->selectedDate();
        accept();
    });
    // Activating a day, as by double-click or Enter, confirms at once without Aceptar.
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) {
        picked_ = d;
        accept();
    });
}

FechaDialog::~FechaDialog() { end(); }

QCoro::Task<std::optional<QDate>> FechaDialog::elegir(QWidget* parent, QDate initial) {
    QPointer<FechaDialog> dialog = new FechaDialog(initial, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<QDate> picked;
    // If the dialog was destroyed during the wait, the answer is none, just as for a dismissal.
    if (dialog) {
        picked = dialog->picked();
        dialog->deleteLater();
    }
    co_return picked;
}

#include "moc_fecha_dialog.cpp"
