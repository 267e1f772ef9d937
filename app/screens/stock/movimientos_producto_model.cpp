/*
 * Turns the backend's movement rows into what the movements table and cards display. The rows are
 * first walked against the branches' current stock, then completed with net quantity, user, origin
 * and destination; the table model takes the finished array and formats it on demand, for both
 * layouts. A movement is joined to its branch's stock by a text key alone, so the two key
 * functions have to agree. The rows must arrive newest first, or the resulting stocks come out
 * wrong.
 */
#include "screens/stock/movimientos_producto_model.h"
#include "screens/stock/stock_dialog_support.h"

#include <cmath>
#include <map>

#include <QFont>

#include "core/date_format.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "utils/display_text.h"

namespace sds = stock_dialog_support;

namespace movimientos_producto {

namespace {

const Json& rowField(const Json& row, const char* key) { return fieldOrNull(row, key); }

QString trimmedText(const Json& row, const char* key) { return json_readers::textOrEmpty(rowField(row, key)).trimmed(); }

bool movimientoIsBlank(const Json& v) { return v.is_null() || json_readers::textOrEmpty(v).trimmed().isEmpty(); }

QString orFallback(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

}  // namespace

std::optional<double> numValue(const Json& value) { return Formatters::_toDouble(value); }

QString fmtDate(const Json& value) {
    const QString text = json_readers::textOrEmpty(value);
    if (text.trimmed().isEmpty()) return QStringLiteral("-");
    const QDateTime parsed = parseDateTime(text.trimmed());
    // A date that does not parse is shown as received, so an unexpected format stays readable
    // instead of turning into a dash.
    if (!parsed.isValid()) return text;
    return formatDateTimeHondurasDMYHM(parsed);
}

QString fechaDe(const Json& movimiento) {
    const Json& fechaHora = rowField(movimiento, "fecha_hora");
    // Only a null `fecha_hora` falls through to `fecha`; an empty text there counts as present and
    // shows "-".
    return fmtDate(fechaHora.is_null() ? rowField(movimiento, "fecha") : fechaHora);
}

// A stock entry holds its branch as an object, a movement as plain text. Both sides prefer the
// trimmed name, then the id as text, then one shared marker: an entry with the name " Centro " and
// a movement with "Centro" meet under "Centro". A change to this order has to be made in
// stockKeyDeMovimiento too.
QString stockKeyDeSucursal(const Json& stockEntry) {
    const Json& sucursal = rowField(stockEntry, "sucursal");
    if (sucursal.is_object()) {
        const QString nombre = trimmedText(sucursal, "nombre");
        if (!nombre.isEmpty()) return nombre;
    }
    const Json& id = rowField(stockEntry, "sucursal_id");
    if (!id.is_null()) return json_readers::textOrEmpty(id);
    return QStringLiteral("sin-sucursal");
}

QString stockKeyDeMovimiento(const Json& movimiento) {
    const QString nombre = trimmedText(movimiento, "sucursal");
    if (!nombre.isEmpty()) return nombre;
    const Json& id = rowField(movimiento, "sucursal_id");
    if (!id.is_null()) return json_readers::textOrEmpty(id);
    return QStringLiteral("sin-sucursal");
}

namespace {

struct Lado {
    QString origen, destino;
};

// The first pattern the movement type contains decides both texts.
Lado lados(const Json& movimiento) {
    // Lowercased once, so the patterns below are written in lowercase and match whatever capitals
    // the type has.
    const QString tipo = json_readers::textOrEmpty(rowField(movimiento, "tipo")).toLower();
    const QString tercero = trimmedText(movimiento, "tercero");
    const QString sucursal = trimmedText(movimiento, "sucursal");
    const QString guion = QStringLiteral("-");
    const QString danado = QStringLiteral("Inventario dañado");
    // The optional second pattern is the same type spelt without accents.
    auto has = [&](const char* a, const char* b = nullptr) {
        return tipo.contains(QString::fromUtf8(a)) || (b && tipo.contains(QString::fromUtf8(b)));
    };
    if (has("transferencia salida")) return {orFallback(sucursal, guion), orFallback(tercero, guion)};
    if (has("transferencia entrada")) return {orFallback(tercero, guion), orFallback(sucursal, guion)};
    if (has("compra")) return {orFallback(tercero, QStringLiteral("Proveedor")), orFallback(sucursal, guion)};
    // "inventario" holds the letters of "venta": the inventory rules go first, or a
    // damaged-stock movement would read as a sale.
    if (has("inventario dañado", "inventario danado")) return {orFallback(sucursal, guion), danado};
    if (has("recuperación inventario", "recuperacion inventario")) return {danado, orFallback(sucursal, guion)};
    // A sale leaves the branch: with branch "Centro" and no third party it reads from "Centro" to
    // "Consumidor final".
    if (has("venta")) return {orFallback(sucursal, guion), orFallback(tercero, QStringLiteral("Consumidor final"))};
    if (has("devolución", "devolucion")) return {orFallback(tercero, QStringLiteral("Cliente")), orFallback(sucursal, guion)};
    if (has("stock inicial")) return {orFallback(tercero, QStringLiteral("Creación")), orFallback(sucursal, guion)};
    if (has("ajuste")) return {orFallback(tercero, QStringLiteral("Ajuste manual")), orFallback(sucursal, guion)};
    // An unknown type is read as incoming, from the third party to the branch, with a dash for
    // whichever is blank.
    return {orFallback(tercero, guion), orFallback(sucursal, guion)};
}

}  // namespace

QString origenText(const Json& movimiento) { return lados(movimiento).origen; }
QString destinoText(const Json& movimiento) { return lados(movimiento).destino; }

Json conStockResultante(const Json& movimientos, const Json& stocksPorSucursal) {
    std::map<QString, double> stock;
    if (stocksPorSucursal.is_array()) {
        for (const Json& entry : stocksPorSucursal) {
            if (!entry.is_object()) continue;
            // When two entries share a key the later one replaces the earlier; their stocks are
            // not added.
            stock[stockKeyDeSucursal(entry)] = sds::asDouble(rowField(entry, "existencias"));
        }
    }
    Json out = Json::array();
    if (!movimientos.is_array()) return out;
    // Rows come newest first: the first row of a branch left that branch's current
    // stock, and each older row left what was there before the newer one.
    for (const Json& row : movimientos) {
        if (!row.is_object()) continue;
        // The row is copied because the balance is written into it and the caller's array has to
        // stay unchanged.
        Json copy = row;
        const QString key = stockKeyDeMovimiento(row);
        // Keeps the balance already there and starts a branch without a stock entry at 0, so its
        // older rows can go negative.
        auto it = stock.try_emplace(key, 0.0).first;
        const double running = it->second;
        copy["stock_resultante"] = running;
        // Undoes this movement to get the stock before it. With a current stock of 10, a newest
        // row with entrada 5 shows 10 and leaves 5; the next older row, with salida 3, shows 5 and
        // leaves 5 - (0 - 3) = 8.
        it->second = running - (sds::asDouble(rowField(row, "entrada")) - sds::asDouble(rowField(row, "salida")));
        out.push_back(std::move(copy));
    }
    return out;
}

Json preparedMovimientos(const Json& movimientos, const Json& stocksPorSucursal) {
    Json out = conStockResultante(movimientos, stocksPorSucursal);
    for (Json& copy : out) {
        copy["movimiento_neto"] = sds::asDouble(rowField(copy, "entrada")) - sds::asDouble(rowField(copy, "salida"));
        // A missing user becomes an empty text here; the model turns it into a dash when it is
        // displayed.
        copy["usuario"] = trimmedText(copy, "usuario").toStdString();
        // Each side is judged on its own: a row that brings its origin but no destination keeps
        // the first and gets only the second derived from its type.
        const bool sinOrigen = movimientoIsBlank(rowField(copy, "origen"));
        const bool sinDestino = movimientoIsBlank(rowField(copy, "destino"));
        if (sinOrigen) copy["origen"] = origenText(copy).toStdString();
        if (sinDestino) copy["destino"] = destinoText(copy).toStdString();
    }
    return out;
}

bool usarVistaTabla(const QString& vista, int width) {
    if (vista == QLatin1String("tabla")) return true;
    if (vista == QLatin1String("movil")) return false;
    // Any other value, "auto" included, goes by width: 1179 shows the cards, 1180 the table.
    return width >= kTablaMinWidth;
}

}  // namespace movimientos_producto

namespace mp = movimientos_producto;

namespace {

QString orDash(const Json& row, const char* key) {
    // Only a missing or null value becomes a dash; an empty text stays empty, unlike in blankDash.
    if (!row.is_object() || !row.contains(key) || row[key].is_null()) return QStringLiteral("-");
    return json_readers::textOrEmpty(row[key]);
}

QString blankDash(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("-") : s.trimmed(); }

const Json& keyAt(const Json& row, const char* key) { return fieldOrNull(row, key); }

}  // namespace

MovimientosTableModel::MovimientosTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void MovimientosTableModel::setRows(Json rows) {
    beginResetModel();
    // Anything but an array becomes an empty one, so the row count and the indexing by row can
    // rely on rows_ being an array. The swap sits inside the reset because the views' indexes
    // refer to the old rows.
    rows_ = rows.is_array() ? std::move(rows) : Json::array();
    endResetModel();
}

int MovimientosTableModel::rowCount(const QModelIndex& parent) const {
    // The model is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MovimientosTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString MovimientosTableModel::cellText(int r, int column) const {
    // What a cell shows is bounded: a text of any length from the backend would stall the view.
    return display_text::capped(fullCellText(r, column), display_text::kCellChars);
}

QString MovimientosTableModel::fullCellText(int r, int column) const {
    if (r < 0 || r >= rowCount()) return {};
    const Json& row = rows_[static_cast<size_t>(r)];
    switch (column) {
    case Referencia: return orDash(row, "referencia_id");
    case Documento: return orDash(row, "documento");
    case Movimiento: return orDash(row, "tipo");
    case Usuario: return blankDash(json_readers::textOrEmpty(keyAt(row, "usuario")));
    case Origen: return orDash(row, "origen");
    case Destino: return orDash(row, "destino");
    case Estado: return orDash(row, "estado");
    case Entrada: return sds::qty(keyAt(row, "entrada"));
    case Salida: return sds::qty(keyAt(row, "salida"));
    case StockResultante: return sds::qty(keyAt(row, "stock_resultante"));
    // Formatted from the row's own date fields at each call; preparation adds no date text.
    case Fecha: return mp::fechaDe(row);
    case Notas: return blankDash(json_readers::textOrEmpty(keyAt(row, "notas")));
    default: return {};
    }
}

QStringList MovimientosTableModel::cardLines(int r) const {
    if (r < 0 || r >= rowCount()) return {};
    const Json& row = rows_[static_cast<size_t>(r)];
    // The card delegate depends on this list: it draws the first line in bold and finds the
    // resulting stock by its exact "Stock resultante: " prefix, so a new order or wording here
    // changes the styling there.
    QStringList lines{
        orDash(row, "tipo"),
        QStringLiteral("Documento: ") + orDash(row, "documento"),
        QStringLiteral("Usuario: ") + blankDash(json_readers::textOrEmpty(keyAt(row, "usuario"))),
        QStringLiteral("Sucursal de origen: ") + orDash(row, "origen"),
        QStringLiteral("Sucursal de destino: ") + orDash(row, "destino"),
        QStringLiteral("Estado: ") + orDash(row, "estado"),
        QStringLiteral("Entrada: ") + sds::qty(keyAt(row, "entrada")),
        QStringLiteral("Salida: ") + sds::qty(keyAt(row, "salida")),
        QStringLiteral("Stock resultante: ") + sds::qty(keyAt(row, "stock_resultante")),
        QStringLiteral("Fecha: ") + mp::fechaDe(row),
    };
    const QString notas = json_readers::textOrEmpty(keyAt(row, "notas")).trimmed();
    // Notes add a line only when there are some, so cards differ in height from row to row.
    if (!notas.isEmpty()) lines << QStringLiteral("Notas: ") + notas;
    // The label counts against the limit, hence the 40 extra characters; the longest label,
    // "Sucursal de destino: ", takes 21 of them.
    for (QString& line : lines) line = display_text::capped(line, display_text::kCellChars + 40);
    return lines;
}

QVariant MovimientosTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Tooltips are limited to the user and the notes, and carry the same bounded text as the
        // cell.
        if (role == Qt::ToolTipRole && index.column() != Usuario && index.column() != Notas) return {};
        return cellText(index.row(), index.column());
    case Qt::AccessibleTextRole: return cellText(index.row(), index.column());
    case Qt::FontRole:
        if (index.column() == StockResultante) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == Entrada || index.column() == Salida || index.column() == StockResultante)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // The column is ignored: any index of a row yields the whole card.
    case CardLinesRole: return cardLines(index.row());
    default: return {};
    }
}

QVariant MovimientosTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // The section number indexes this list directly, so its twelve headings must stay in the order
    // of the Column enum.
    static const QStringList kHeadings = {
        QStringLiteral("#"), QStringLiteral("Documento"), QStringLiteral("Movimiento"), QStringLiteral("Usuario"),
        QStringLiteral("Sucursal de Origen"), QStringLiteral("Sucursal de Destino"), QStringLiteral("Estado"),
        QStringLiteral("Entrada"), QStringLiteral("Salida"), QStringLiteral("Stock Resultante"), QStringLiteral("Fecha"),
        QStringLiteral("Notas")};
    return section >= 0 && section < kHeadings.size() ? QVariant(kHeadings[section]) : QVariant();
}

#include "moc_movimientos_producto_model.cpp"
