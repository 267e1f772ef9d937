#pragma once

// Public face of the stock screens: the product and ingredient movements read their rows through it.
// What the product movements screen shows of the backend's reply: the number and date
// texts, the branch keys, the stock each movement left behind, and the table model
// that the table and the cards share.

#include <optional>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include "core/json.h"

namespace movimientos_producto {

// Width from which the "auto" view shows the table instead of the cards.
inline constexpr int kTablaMinWidth = 1180;

std::optional<double> numValue(const Json& value);  // number, numeric text, else none
QString fmtDate(const Json& value);               // "-", the text itself, or the Honduras date-time
QString fechaDe(const Json& movimiento);          // `fecha_hora`, else `fecha`

QString stockKeyDeSucursal(const Json& stockEntry);
QString stockKeyDeMovimiento(const Json& movimiento);
QString origenText(const Json& movimiento);
QString destinoText(const Json& movimiento);

// The running balance: copies of the rows, in the order received (newest first), each
// with `stock_resultante`, the stock its branch had right after it, walking back from
// the branches' current stock (0 for a branch without a stock row). Rows that are not
// objects are left out; the rows given stay as they are.
Json conStockResultante(const Json& movimientos, const Json& stocksPorSucursal);

// conStockResultante, each row also with `movimiento_neto`, a trimmed `usuario` and an origin and
// destination filled in when the row carries none. Rows that are not objects are left out.
Json preparedMovimientos(const Json& movimientos, const Json& stocksPorSucursal);

// "auto" shows the table from kTablaMinWidth; "tabla" and "movil" force one layout.
bool usarVistaTabla(const QString& vista, int width);

}  // namespace movimientos_producto

class MovimientosTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Referencia, Documento, Movimiento, Usuario, Origen, Destino, Estado, Entrada, Salida,
        StockResultante, Fecha, Notas, ColumnCount
    };
    // The lines of one movement's card (the first is its type, shown in bold).
    static constexpr int CardLinesRole = Qt::UserRole + 1;

    explicit MovimientosTableModel(QObject* parent = nullptr);

    // Prepared rows (see preparedMovimientos).
    void setRows(Json rows);
    const Json& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString cellText(int row, int column) const;
    QStringList cardLines(int row) const;

private:
    QString fullCellText(int row, int column) const;

    Json rows_ = Json::array();
};
