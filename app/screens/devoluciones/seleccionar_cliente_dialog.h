#pragma once

#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// The customers loaded with a return form, filtered on the spot: a customer matches when
// its name, RTN or phone, lower-cased, contains the query trimmed and lower-cased. The
// lower-cased texts are made once, when the list is set, so a keystroke only compares.
class ClientesFiltroModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Cliente {
        QString id;
        QString nombre;  // "Cliente" when missing
        QString rtn;
        QString buscable;  // nombre, rtn and telefono lower-cased, one per line
    };

    explicit ClientesFiltroModel(QObject* parent = nullptr);

    // Entries that are not objects are skipped.
    void setClientes(const Json& clientes);
    void filtrar(const QString& query);

    const Cliente& clienteAt(int row) const { return clientes_[size_t(visibles_[size_t(row)])]; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Cliente> clientes_;
    std::vector<int> visibles_;
};

// "Seleccionar cliente": a search field over the form's customers and the matching rows;
// tapping a row chooses it and closes the dialog.
class SeleccionarClienteDialog : public EndingDialog {
    Q_OBJECT
public:
    struct Eleccion {
        QString id;
        QString nombre;
    };

    SeleccionarClienteDialog(const Json& clientes, QWidget* parent = nullptr);
    ~SeleccionarClienteDialog() override;

    // Opens the dialog without blocking; none when it was closed without a choice.
    static QCoro::Task<std::optional<Eleccion>> elegir(QWidget* parent, Json clientes);

    const std::optional<Eleccion>& eleccion() const { return eleccion_; }
    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    ClientesFiltroModel* model() const { return model_; }
    void elegirFila(int row);

private:
    ClientesFiltroModel* model_;
    QLineEdit* search_;
    QListView* list_;
    std::optional<Eleccion> eleccion_;
};
