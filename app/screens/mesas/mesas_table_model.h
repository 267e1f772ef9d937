#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QList>

#include "models/mesas_model.h"
#include "widgets/row_actions_delegate.h"

// The tables of the list, one row each in the order received: the name with
// "Capacidad: 4 • Estado: Libre" under it, then the row's actions. An action names its
// table ("Editar: Terraza 1") so that a screen reader tells the rows' buttons apart.
class MesasTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MesasTableModel(bool puedeVer, bool puedeEditar, QObject* parent = nullptr);

    void setMesas(std::vector<mesas_model::Mesa> mesas);
    const std::vector<mesas_model::Mesa>& mesas() const { return mesas_; }

    // "Capacidad: " with the capacity or "-", " • Estado: " with the state or "Libre".
    static QString subtitulo(const mesas_model::Mesa& mesa);
    QList<RowAction> acciones(int row) const;
    // "Ver" or "Editar" for an action name of this model, empty otherwise.
    static QString tipoDeAccion(const QString& name);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    bool puedeVer_;
    bool puedeEditar_;
    std::vector<mesas_model::Mesa> mesas_;
};
