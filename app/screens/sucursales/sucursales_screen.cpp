#include "screens/sucursales/sucursales_screen.h"

#include <QTableView>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/sucursales/detalle_cai_dialog.h"
#include "services/sucursales_service.h"
#include "widgets/record_card.h"
#include "widgets/table_cards_view.h"

namespace {

QString sucGuion(const Json& o, const char* key) { return json_readers::textAt(o, key, QStringLiteral("-")); }

// A paging number of `meta`: an integer as it is, another value through its text; none
// when missing or unreadable (the kit then falls back).
void sucNumeroEntero(Json& meta, const char* key) {
    const Json& v = fieldOrNull(meta, key);
    if (v.is_number_integer() || !meta.contains(key)) return;
    const std::optional<long long> n =
        v.is_null() ? std::nullopt : json_readers::parseInteger(json_readers::textForm(v));
    if (n) meta[key] = *n;
    else meta.erase(key);
}

// The branch page as the kit reads it: a bare list is one page of all its rows; the
// numbers of `meta` in any whole-number text form, an unreadable one falling back to
// the page asked for (the current page), 1 (the last) or the rows' count (the total).
Json sucPagina(Json reply, int page) {
    if (reply.is_array()) reply = Json{{"data", std::move(reply)}};
    if (!reply.is_object()) return reply;  // the kit fails the read
    if (!reply.contains("meta") || reply["meta"].is_null()) reply["meta"] = Json::object();
    Json& meta = reply["meta"];
    if (!meta.is_object()) return reply;
    for (const char* key : {"current_page", "last_page", "total"}) sucNumeroEntero(meta, key);
    if (!meta.contains("current_page")) meta["current_page"] = page;
    return reply;
}

}  // namespace

namespace sucursales_screens {

RecordListConfig lista(SucursalesService& service) {
    RecordListConfig c;
    c.titulo = QStringLiteral("Sucursales");
    c.busqueda.hint = QStringLiteral("Buscar sucursal...");
    c.busqueda.conLimpiar = false;
    c.busqueda.enPagina = true;
    c.busqueda.claves = {"nombre", "direccion", "telefono", "email"};
    c.botones.agregar = QStringLiteral("Agregar");
    c.permiso = QStringLiteral("sucursales");
    c.ruta = QStringLiteral("/sucursales");
    c.textos.sustantivo = QStringLiteral("sucursales");
    c.textos.errorCarga = QStringLiteral("Error al obtener sucursales: ");
    c.angosto.modo = RecordListConfig::Angosto::Modo::PanelFiltros;
    c.busqueda.anchoFiltro = 200;
    c.filtros = {{QStringLiteral("Por página"),
                  {{QStringLiteral("10 por página"), 10}, {QStringLiteral("20 por página"), 20},
                   {QStringLiteral("50 por página"), 50}},
                  10,
                  QStringLiteral("per_page")}};
    c.acciones.ver = true;
    c.acciones.iconos = true;
    c.tabla.barrasVisibles = true;
    // A row without an integer id ("3" too) has no page to open.
    c.filas.idDe = [](const Json& s) { return json_readers::jsonInteger(fieldOrNull(s, "id")); };
    c.columnas = {record_columns::texto(QStringLiteral("ID"), "id"),
                  record_columns::texto(QStringLiteral("Nombre"), "nombre"),
                  record_columns::texto(QStringLiteral("Dirección"), "direccion"),
                  record_columns::texto(QStringLiteral("Teléfono"), "telefono"),
                  record_columns::texto(QStringLiteral("Email"), "email"),
                  {QStringLiteral("CAI"), [](const Json&) { return QStringLiteral("Ver CAI"); },
                   [](const Json&) { return QStringLiteral("visibility"); }}};
    c.tabla.anchos = {60, 200, 240, 130, 200, 110, 110};
    c.angosto.tituloTarjeta = [](const Json& s) { return sucGuion(s, "nombre"); };
    c.angosto.tarjeta = [](RecordCard& card, const Json& s) {
        card.addLine(QStringLiteral("Dirección: ") + sucGuion(s, "direccion"));
        card.addLine(QStringLiteral("Teléfono: ") + sucGuion(s, "telefono"));
        card.addLine(QStringLiteral("Email: ") + sucGuion(s, "email"));
    };
    c.filas.listar = [&service](QString busqueda, int page, QueryItems filtros) -> QCoro::Task<Json> {
        int perPage = 10;
        for (const auto& [clave, valor] : filtros)
            if (clave == QLatin1String("per_page") && valor.toInt() > 0) perPage = valor.toInt();
        auto read = service.leerSucursales(busqueda, page, perPage);
        Json reply = co_await std::move(read);
        co_return sucPagina(std::move(reply), page);
    };
    return c;
}

}  // namespace sucursales_screens

SucursalesScreen::SucursalesScreen(SucursalesService& service, const SessionView& session, QWidget* parent)
    : RecordListScreen(sucursales_screens::lista(service), session, parent) {
    // The empty text stands over the cards; the table keeps its headings and pager.
    view()->setEmptyText(QStringLiteral("Sin sucursales"), TableCardsView::EmptyPlace::Cards);
    // The table's "Ver CAI" cell opens its row's CAI.
    auto caiCell = [this](const QModelIndex& index) {
        if (index.column() == kColumnaCai && index.row() < model()->rowCount())
            _mostrarDetalleCaiDesdeSucursal(fieldOrNull(model()->rowAt(index.row()), "cai"));
    };
    connect(view()->table(), &QTableView::clicked, this, caiCell);
    connect(view()->table(), &QTableView::activated, this, caiCell);
}

DetalleCaiDialog* SucursalesScreen::_mostrarDetalleCaiDesdeSucursal(const Json& cai) {
    return DetalleCaiDialog::mostrar(this, cai);
}

#include "moc_sucursales_screen.cpp"
