/*
 * Shows one damaged stock record in either of two window-modal dialogs, a read-only detail and an
 * editor for its stage and notes. Callers go through the static coroutines, which build the
 * dialog, open it, wait on DialogEndRelay until it ends and then delete it. The editor's save
 * handler stores the request body before it accepts, and ask() reads that body after the wait, so
 * a dialog ended any other way yields nothing. The record is passed by value, so each coroutine
 * owns its copy.
 */
#include "screens/damaged_stock/damaged_stock_dialogs.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/date_format.h"
#include "widgets/dialog_end_relay.h"

namespace dsm = damaged_stock_model;

namespace {

// An absent name and an empty one both read "N/A", so the row never shows a blank value.
QString nombreOSinDato(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : QStringLiteral("N/A");
}

// Stored moments on the Honduras clock, whatever the PC's zone.
QString fechaHoraDanado(const QDateTime& when) {
    return backendTimeInHonduras(when).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

}  // namespace

// The pairs are gathered in filas_ first and the grid is drawn from that same list, so what
// filas() returns matches what is on screen.
DamagedStockDetalleDialog::DamagedStockDetalleDialog(const dsm::DamagedStock& record, QWidget* parent)
    : EndingDialog(parent) {
    QVBoxLayout* col =
        addTitledColumn(this, QStringLiteral("Detalle - Item #") + QString::number(record.id), HeadingLook::Bold);
    QFont bold = font();
    bold.setBold(true);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* grid = new QGridLayout(body);
    filas_ << qMakePair(QStringLiteral("Tipo:"), dsm::textoCodigo(record.itemType))
           << qMakePair(QStringLiteral("Item:"), nombreOSinDato(record.itemNombre));
    const QString proveedor = record.proveedorNombre();
    // Only a product with a named supplier gets this row, so the list holds eight or nine pairs
    // before the notes.
    if (record.itemType == QLatin1String("PRODUCTO") && !proveedor.isEmpty())
        filas_ << qMakePair(QStringLiteral("Proveedor:"), proveedor);
    filas_ << qMakePair(QStringLiteral("Cantidad:"), dsm::cantidadTexto(record.cantidad))
           << qMakePair(QStringLiteral("Sucursal:"),
                        record.sucursal && !record.sucursal->nombre.isEmpty() ? record.sucursal->nombre
                                                                              : QStringLiteral("N/A"))
           << qMakePair(QStringLiteral("Etapa:"), dsm::textoCodigo(record.etapa))
           << qMakePair(QStringLiteral("Resultado:"), dsm::textoCodigo(record.resultado))
           << qMakePair(QStringLiteral("Fecha Ingreso:"), fechaHoraDanado(record.createdAt))
           << qMakePair(QStringLiteral("Última Actualización:"), fechaHoraDanado(record.updatedAt));
    // Counts on past the loop, since the notes go below the last pair.
    int row = 0;
    for (const auto& [label, value] : filas_) {
        auto* l = new QLabel(label, body);
        l->setFont(bold);
        l->setFixedWidth(150);
        auto* v = new QLabel(value, body);
        v->setWordWrap(true);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        grid->addWidget(v, row, 1);
        ++row;
    }
    // The notes take two full-width rows, the label and then the text: after eight pairs in rows 0
    // to 7 they land in rows 8 and 9. They are added to filas_ by hand because the loop over it
    // has already run.
    if (record.notas && !record.notas->isEmpty()) {
        auto* l = new QLabel(QStringLiteral("Notas:"), body);
        l->setFont(bold);
        grid->addWidget(l, row++, 0, 1, 2);
        auto* v = new QLabel(*record.notas, body);
        v->setWordWrap(true);
        grid->addWidget(v, row++, 0, 1, 2);
        filas_ << qMakePair(QStringLiteral("Notas:"), *record.notas);
    }
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    addCloseRow(col);
    resize(460, 420);
}

// Calls end() from the derived destructor, while this class's own members still exist; by the time
// a base destructor runs they are gone.
DamagedStockDetalleDialog::~DamagedStockDetalleDialog() { end(); }

// A QCoro task starts running at once, so the dialog is already open when the caller receives the
// task.
QCoro::Task<void> DamagedStockDetalleDialog::abrir(QWidget* parent, dsm::DamagedStock record) {
    // The parent owns the dialog and may be destroyed during the wait, taking it along. The
    // QPointer is then null and the deletion below is skipped.
    QPointer<DamagedStockDetalleDialog> dialog = new DamagedStockDetalleDialog(record, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // Deleted here, not on close: a queued resumption aimed at a deleted dialog would be dropped.
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    if (dialog) dialog->deleteLater();
}

DamagedStockEditarDialog::DamagedStockEditarDialog(const dsm::DamagedStock& record, QWidget* parent)
    : EndingDialog(parent) {
    setWindowTitle(QStringLiteral("Editar Item #") + QString::number(record.id));
    setAccessibleName(windowTitle());
    auto* col = new QVBoxLayout(this);
    auto* etapaLabel = new QLabel(QStringLiteral("Etapa"), this);
    etapa_ = new QComboBox(this);
    etapa_->setAccessibleName(QStringLiteral("Etapa"));
    etapa_->addItem(QStringLiteral("Recibido"), QStringLiteral("RECIBIDO"));
    etapa_->addItem(QStringLiteral("En Reclamo"), QStringLiteral("EN_RECLAMO"));
    // findData gives -1 for a stage that is not one of the two entries, FINALIZADO for instance,
    // and max(0, -1) then selects "Recibido".
    etapa_->setCurrentIndex(std::max(0, etapa_->findData(record.etapa)));
    etapaLabel->setBuddy(etapa_);
    auto* notasLabel = new QLabel(QStringLiteral("Notas"), this);
    notas_ = new QPlainTextEdit(this);
    notas_->setAccessibleName(QStringLiteral("Notas"));
    // Tab moves on to the next control instead of typing a tab into the notes.
    notas_->setTabChangesFocus(true);
    notas_->setPlainText(record.notas.value_or(QString()));
    // Three text lines plus 16 pixels: a line spacing of 15 gives 61.
    notas_->setFixedHeight(QFontMetrics(notas_->font()).lineSpacing() * 3 + 16);
    notasLabel->setBuddy(notas_);
    col->addWidget(etapaLabel);
    col->addWidget(etapa_);
    col->addWidget(notasLabel);
    col->addWidget(notas_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    guardar_ = new QPushButton(QStringLiteral("Guardar"), this);
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    guardar_->setDefault(true);
    buttons->addWidget(cancelar_);
    buttons->addWidget(guardar_);
    col->addLayout(buttons);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // body_ must be set before accept(), which ends the dialog and lets ask() go on to read it.
    // Both keys are sent each time, so cleared notes travel as an empty string.
    connect(guardar_, &QPushButton::clicked, this, [this] {
        Json body = Json::object();
        body["etapa"] = etapa_->currentData().toString().toStdString();
        body["notas"] = notas_->toPlainText().trimmed().toStdString();
        body_ = std::move(body);
        accept();
    });
    resize(420, 280);
}

DamagedStockEditarDialog::~DamagedStockEditarDialog() { end(); }

QCoro::Task<std::optional<Json>> DamagedStockEditarDialog::ask(QWidget* parent, dsm::DamagedStock record) {
    QPointer<DamagedStockEditarDialog> dialog = new DamagedStockEditarDialog(record, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    auto waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    // The body is copied out before the dialog is scheduled for deletion. A dialog destroyed
    // during the wait counts as cancelled.
    const std::optional<Json> body = dialog ? dialog->body() : std::nullopt;
    if (dialog) dialog->deleteLater();
    co_return body;
}

#include "moc_damaged_stock_dialogs.cpp"
