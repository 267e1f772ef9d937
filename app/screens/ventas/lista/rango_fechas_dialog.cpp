/*
 * Builds a modal dialog with two calendars and hands the chosen range back through a coroutine.
 * The calendars feed one check that switches "Aplicar" on or off; applying stores the pair and
 * accepts, while dismissing leaves it unset. The awaiting side opens the dialog, suspends until it
 * ends, then reads the stored result and schedules the dialog's deletion.
 */
#include "screens/ventas/lista/rango_fechas_dialog.h"
#include "core/honduras_clock.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/date_format.h"
#include "widgets/dialog_end_relay.h"

QDate RangoFechasDialog::primerDia() { return QDate(2020, 1, 1); }
// The end of next year relative to `hoy`: for 10 May 2024 it gives 31 December 2025.
QDate RangoFechasDialog::ultimoDia(QDate hoy) { return QDate(hoy.year() + 1, 12, 31); }

RangoFechasDialog::RangoFechasDialog(QDate desde, QDate hasta, QDate hoy, QWidget* parent) : EndingDialog(parent) {
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Rango de fechas"), HeadingLook::Bold);
    auto* grid = new QGridLayout();
    auto calendar = [&](const QString& name, QDate date, int column) {
        auto* label = new QLabel(name, this);
        auto* c = new QCalendarWidget(this);
        c->setAccessibleName(name);
        c->setMinimumDate(primerDia());
        c->setMaximumDate(ultimoDia(hoy));
        // Set after the limits, so a date outside them is pulled to the nearest one, and before
        // the connection below, since `refresh` uses `aplicar_`, which does not exist yet.
        c->setSelectedDate(date);
        c->setGridVisible(true);
        label->setBuddy(c);
        grid->addWidget(label, 0, column);
        grid->addWidget(c, 1, column);
        connect(c, &QCalendarWidget::selectionChanged, this, &RangoFechasDialog::refresh);
        return c;
    };
    desde_ = calendar(QStringLiteral("Desde"), desde, 0);
    hasta_ = calendar(QStringLiteral("Hasta"), hasta, 1);
    col->addLayout(grid);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    aplicar_ = new QPushButton(QStringLiteral("Aplicar"), this);
    aplicar_->setAccessibleName(QStringLiteral("Aplicar"));
    aplicar_->setDefault(true);
    row->addWidget(cancelar_);
    row->addWidget(aplicar_);
    col->addLayout(row);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(aplicar_, &QPushButton::clicked, this, [this] {
        // Equal dates pass, giving a one-day range.
        if (hasta_->selectedDate() < desde_->selectedDate()) return;
        result_ = Rango{desde_->selectedDate(), hasta_->selectedDate()};
        accept();
    });
    // The initial dates may already be reversed: a future start with an unset end, taken as today,
    // opens with "Aplicar" disabled.
    refresh();
}

RangoFechasDialog::~RangoFechasDialog() { end(); }

void RangoFechasDialog::refresh() { aplicar_->setEnabled(!(hasta_->selectedDate() < desde_->selectedDate())); }

QCoro::Task<std::optional<RangoFechasDialog::Rango>> RangoFechasDialog::ask(QWidget* parent, std::optional<QDate> desde,
                                                                            std::optional<QDate> hasta) {
    const QDate hoy = HondurasClock::today();
    // Guarded because the parent may destroy the dialog during the wait; the result is then none.
    QPointer<RangoFechasDialog> dialog = new RangoFechasDialog(desde.value_or(hoy), hasta.value_or(hoy), hoy, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    const std::optional<Rango> r = dialog ? dialog->result() : std::nullopt;
    if (dialog) dialog->deleteLater();
    co_return r;
}

#include "moc_rango_fechas_dialog.cpp"
