/*
 * Keeps a customer list in memory, narrows it by search text and hands the chosen customer back to
 * a coroutine. The JSON becomes one full vector, and a second vector of indices says which entries
 * show and in what order, so a text change rebuilds just the indices. A click or activation turns
 * a visible row into its customer, stores the choice and accepts the dialog; the waiting coroutine
 * then reads the choice and schedules the deletion. Row numbers are positions in the filtered list
 * and hold until the next filter.
 */
#include "screens/devoluciones/seleccionar_cliente_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

#include "screens/devoluciones/devolucion_texto.h"
#include "widgets/dialog_end_relay.h"

namespace dt = devolucion_texto;

ClientesFiltroModel::ClientesFiltroModel(QObject* parent) : QAbstractListModel(parent) {}

// Anything but an array leaves the model empty. New entries all start visible: a query typed
// before is not applied again until filtrar runs.
void ClientesFiltroModel::setClientes(const Json& clientes) {
    beginResetModel();
    clientes_.clear();
    visibles_.clear();
    if (clientes.is_array()) {
        clientes_.reserve(clientes.size());
        for (const Json& c : clientes) {
            if (!c.is_object()) continue;
            Cliente e;
            e.id = dt::campo(c, "id");
            const QString nombre = dt::campo(c, "nombre");
            e.nombre = nombre.isEmpty() ? QStringLiteral("Cliente") : nombre;
            e.rtn = dt::campo(c, "rtn");
            // Built from the raw name, not the fallback, so typing "cliente" does not bring up the
            // unnamed customers.
            e.buscable = nombre.toLower() + QLatin1Char('\n') + e.rtn.toLower() + QLatin1Char('\n') +
                         dt::campo(c, "telefono").toLower();
            // Taken before the push, when the size equals the position the entry is about to get.
            visibles_.push_back(int(clientes_.size()));
            clientes_.push_back(std::move(e));
        }
    }
    endResetModel();
}

// If the first and third of three customers match, visibles_ becomes {0, 2} and row 1 shows
// clientes_[2].
void ClientesFiltroModel::filtrar(const QString& query) {
    const QString q = query.trimmed().toLower();
    beginResetModel();
    visibles_.clear();
    for (size_t i = 0; i < clientes_.size(); ++i) {
        // The fields are joined by line breaks, which a one-line query never holds, so a
        // match never spans two fields.
        if (q.isEmpty() || clientes_[i].buscable.contains(q)) visibles_.push_back(int(i));
    }
    endResetModel();
}

int ClientesFiltroModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(visibles_.size());
}

QVariant ClientesFiltroModel::data(const QModelIndex& index, int role) const {
    // clienteAt indexes both vectors unchecked, so the row has to be tested before.
    if (!index.isValid() || index.row() >= int(visibles_.size())) return {};
    const Cliente& c = clienteAt(index.row());
    if (role == Qt::DisplayRole)
        return c.rtn.isEmpty() ? c.nombre : c.nombre + QStringLiteral("\nRTN: ") + c.rtn;
    if (role == Qt::AccessibleTextRole) return c.rtn.isEmpty() ? c.nombre : c.nombre + QStringLiteral(", RTN: ") + c.rtn;
    return {};
}

SeleccionarClienteDialog::SeleccionarClienteDialog(const Json& clientes, QWidget* parent) : EndingDialog(parent) {
    setFixedWidth(500);
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Seleccionar cliente"), HeadingLook::Bold14pt);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Nombre / RTN / teléfono..."));
    search_->setAccessibleName(QStringLiteral("Nombre / RTN / teléfono..."));
    search_->setClearButtonEnabled(true);
    col->addWidget(search_);
    model_ = new ClientesFiltroModel(this);
    model_->setClientes(clientes);
    list_ = new QListView(this);
    list_->setAccessibleName(QStringLiteral("Clientes"));
    list_->setModel(model_);
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setMaximumHeight(300);
    col->addWidget(list_);
    addCloseRow(col);
    connect(search_, &QLineEdit::textChanged, model_, &ClientesFiltroModel::filtrar);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) { elegirFila(i.row()); });
    // Adds choosing by keyboard to the mouse click above.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& i) { elegirFila(i.row()); });
}

SeleccionarClienteDialog::~SeleccionarClienteDialog() { end(); }

void SeleccionarClienteDialog::elegirFila(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const auto& c = model_->clienteAt(row);
    eleccion_ = Eleccion{c.id, c.nombre};
    accept();
}

QCoro::Task<std::optional<SeleccionarClienteDialog::Eleccion>> SeleccionarClienteDialog::elegir(QWidget* parent,
                                                                                               Json clientes) {
    QPointer<SeleccionarClienteDialog> dialog = new SeleccionarClienteDialog(clientes, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // Deleted here, not on close: a queued resumption aimed at a deleted dialog would be dropped.
    co_await DialogEndRelay::wait(dialog.data());
    // The parent may have destroyed the dialog during the wait; the guarded pointer is then null
    // and the result stays empty, as after a close without a choice.
    std::optional<Eleccion> out;
    if (dialog) {
        out = dialog->eleccion();
        dialog->deleteLater();
    }
    co_return out;
}

#include "moc_seleccionar_cliente_dialog.cpp"
