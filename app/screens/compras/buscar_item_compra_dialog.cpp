/*
 * Searches products or ingredients of one branch as the user types and keeps the entry picked.
 * Each change of the text starts buscar(), which numbers its request and fills the list only if no
 * newer one has started. entries_ and the list hold the same rows in the same order, so pickRow()
 * can go from a row to its entry. The caller reads the picked id and name after the dialog is
 * accepted.
 */
#include "screens/compras/buscar_item_compra_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/compras_service.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"
#include "screens/stock/stock_dialog_support.h"

BuscarItemCompraDialog::BuscarItemCompraDialog(ComprasService& service, QString tipo, qint64 sucursalId, QWidget* parent)
    : EndingDialog(parent), service_(service), tipo_(std::move(tipo)), sucursalId_(sucursalId) {
    setWindowTitle(QStringLiteral("Buscar ") + tipo_);
    setAccessibleName(windowTitle());
    setFixedWidth(500);
    auto* col = new QVBoxLayout(this);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Nombre..."));
    search_->setAccessibleName(QStringLiteral("Buscar ") + tipo_);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    col->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Resultados"));
    list_->setMaximumHeight(300);
    col->addWidget(list_);
    // A failed search says so under the field, with "Reintentar", rather than list nothing.
    fallo_ = new RetryBar(this);
    col->addWidget(fallo_);
    // The retry sends the text now in the field, which is the text of the last search.
    connect(fallo_, &RetryBar::retryRequested, this, [this] { buscar(search_->text()); });
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cerrar_ = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar_->setAccessibleName(QStringLiteral("Cerrar"));
    cerrar_->setAutoDefault(false);
    buttons->addWidget(cerrar_);
    col->addLayout(buttons);
    connect(cerrar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { buscar(t); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { pickRow(list_->row(i)); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { pickRow(list_->row(i)); });
    search_->setFocus();
}

BuscarItemCompraDialog::~BuscarItemCompraDialog() { end(); }

QString BuscarItemCompraDialog::nombreDe(const Json& entry) {
    // The first key that is not null wins, so {"nombre": null, "descripcion": "Harina"} gives
    // "Harina". An empty `nombre` still counts as present and does not fall through to
    // `descripcion`.
    for (const char* key : {"nombre", "descripcion"}) {
        const Json& v = fieldOrNull(entry, key);
        if (!v.is_null()) return json_readers::textOrEmpty(v);
    }
    return QStringLiteral("Item");
}

QCoro::Task<void> BuscarItemCompraDialog::buscar(QString texto) {
    // Typing "h" takes number 1 and "ha" number 2. If the reply to "h" comes last, it finds
    // generation_ at 2 and changes nothing.
    const int gen = ++generation_;
    QPointer<BuscarItemCompraDialog> self(this);
    Json reply;
    QString error;
    fallo_->setRetrying(true);
    try {
        // The comparison is exact, and any other tipo_ searches products.
        if (tipo_ == QLatin1String("Ingrediente")) {
            QCoro::Task<Json> request = service_.buscarIngredientes(sucursalId_, texto);
            reply = co_await std::move(request);
        } else {
            QCoro::Task<Json> request = service_.buscarProductos(sucursalId_, texto);
            reply = co_await std::move(request);
        }
    } catch (const std::exception& e) {
        error = QStringLiteral("Error buscando: ") + apiErrorText(e);
    }
    // A reply to an older text that comes late is dropped.
    if (!self || gen != generation_) co_return;
    fallo_->setRetrying(false);
    fallo_->setError(error);
    // After a failure reply is still null, so the entries and the list are emptied together and no
    // row of an earlier search can be picked.
    entries_ = reply.is_array() ? reply : Json::array();
    list_->clear();
    for (const Json& e : entries_) list_->addItem(nombreDe(e));
}

void BuscarItemCompraDialog::pickRow(int row) {
    // Row -1, which the list gives for an item it does not hold, ends here too.
    if (row < 0 || row >= int(entries_.size())) return;
    // The id and the name are stored before accept(), because whoever waits for the dialog reads
    // them as soon as it closes.
    pickedId_ = json_readers::textOrEmpty(fieldOrNull(entries_[row], "id"));
    pickedNombre_ = nombreDe(entries_[row]);
    accept();
}

#include "moc_buscar_item_compra_dialog.cpp"
