/*
 * Asks for confirmation before a return is voided and shows the running request inside the confirm
 * button. The constructor builds both buttons and hands them to the base class; setBusy then swaps
 * the button's word for the bar that lies hidden in it.
 */
#include "screens/devoluciones/anular_devolucion_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/busy_indicator.h"

AnularDevolucionDialog::AnularDevolucionDialog(qint64 id, QWidget* parent) : BusyConfirmDialog(parent), id_(id) {
    const QString titulo = QStringLiteral("Anular devolución #") + QString::number(id);
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    auto* col = new QVBoxLayout(this);
    auto* title = new QLabel(titulo, this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    col->addWidget(title);
    auto* text = new QLabel(QStringLiteral("Esta acción revertirá el movimiento de inventario (según el backend)."), this);
    text->setWordWrap(true);
    col->addWidget(text);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    cancel_->setAutoDefault(false);
    anular_ = new QPushButton(QStringLiteral("Anular"), this);
    anular_->setAccessibleName(QStringLiteral("Anular"));
    anular_->setAutoDefault(false);
    anular_->setMinimumWidth(100);
    // The layout belongs to the button itself, so the bar appears inside it; the minimum width of
    // 100 keeps the button from shrinking when its text is emptied.
    auto* inside = new QHBoxLayout(anular_);
    inside->setContentsMargins(10, 4, 10, 4);
    bar_ = busy_indicator::makeBar(anular_, 60, QStringLiteral("Anulando"));
    bar_->hide();
    inside->addWidget(bar_, 0, Qt::AlignCenter);
    row->addWidget(cancel_);
    row->addWidget(anular_);
    col->addLayout(row);
    setButtons(cancel_, anular_);
}

AnularDevolucionDialog::~AnularDevolucionDialog() { end(); }

void AnularDevolucionDialog::setBusy(bool busy) {
    BusyConfirmDialog::setBusy(busy);
    // The accessible name set in the constructor stays, so a screen reader still finds the button
    // while its text is empty.
    anular_->setText(busy ? QString() : QStringLiteral("Anular"));
    bar_->setVisible(busy);
}

#include "moc_anular_devolucion_dialog.cpp"
