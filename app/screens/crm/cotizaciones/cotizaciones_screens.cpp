/*
 * Configures the quotation list and the detail view, both as data for the shared record screens:
 * columns, rows, filters and the callbacks that fetch from the service. The list screen hands its
 * configuration to the base class and then loads the states in the background to complete the
 * filter. Until they arrive, or if they fail, the list works with the "all" entry alone. The
 * callbacks hold the service by reference, so it must outlive the screens that use them.
 */
#include "screens/crm/cotizaciones/cotizaciones_screens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/formatters.h"
#include "core/navigator.h"
#include "core/record_values.h"
#include "documents/document_values.h"
#include "documents/moneda_carta.h"
#include "models/json_readers.h"
#include "printing/cotizacion_impresa.h"
#include "services/cotizaciones_service.h"
#include "widgets/records/record_familias.h"

namespace cotizaciones_screens {

const RecordNombre kCotizacionNombre{QStringLiteral("cotización"), QStringLiteral("cotizaciones"),
                                     RecordNombre::Femenino, RecordNombre::Familia::Crm, QStringLiteral("cotizaciones")};

namespace {

// The read of the view: the record must be an object and its lines a list.
QCoro::Task<Json> cotizacionLeida(CotizacionesService& service, qint64 id) {
    auto task = service.obtenerCotizacion(id);
    Json reply = co_await std::move(task);
    // Called only for its check, which throws on a bad record; its result is dropped and the reply
    // goes back as it came.
    cotizacion_impresa::registro(reply);
    co_return reply;
}

QLabel* cotizacionNegrita(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The lines of the view: product (3 shares), "x" and the quantity as sent, the price and
// the line's amount in the quotation's symbol.
void cotizacionLineas(QWidget* owner, QVBoxLayout* column, const Json& r) {
    // When the lines are not a list the card is still drawn, with its heading and no lines.
    const Json& detalles = docval::at(r, "detalles");
    const QString sym = moneda_carta::simbolo(docval::at(r, "moneda")) + QLatin1Char(' ');
    const QString pattern = QStringLiteral("#,##0.00");
    QList<record_view_parts::LineaVista> lineas;
    if (detalles.is_array()) {
        for (const Json& d : detalles) {
            const Json& cantidad = docval::at(d, "cantidad");
            // The amount is computed here from the numeric readings, while the quantity shown is
            // the text as sent. A quantity of 3 at 12.5 gives an amount of 37.5.
            const double q = cotizacion_impresa::lineNumber(cantidad);
            const double p = cotizacion_impresa::lineNumber(docval::at(d, "precio"));
            lineas.append({record_values::textAtPath(d, "producto.nombre"),
                           QStringLiteral("x") + docval::textOf(cantidad), sym + Formatters::formatNumber(p, pattern),
                           sym + Formatters::formatNumber(q * p, pattern)});
        }
    }
    record_view_parts::tarjetaLineas(owner, column, cotizacionNegrita(QStringLiteral("Detalles"), owner), lineas);
}

}  // namespace

// A null rate reads as "1", the rate at which amounts do not change; other values are shown as
// their text.
QString tasa(const Json& r) {
    const Json& value = docval::at(r, "tasa_cambio");
    return value.is_null() ? QStringLiteral("1") : json_readers::textForm(value);
}

// The family's common settings are applied first, and the lines after it add what is particular to
// quotations.
RecordListConfig lista(CotizacionesService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kCotizacionNombre);
    c.busqueda.hint = QStringLiteral("Buscar por cliente...");
    c.acciones.porRuta.append({QStringLiteral("Imprimir"), QStringLiteral("print"), QStringLiteral("/print/")});
    // The state goes as `estado`; "all" (the first entry) is left out of the query.
    c.filtros = {{QStringLiteral("Estado"), {{QStringLiteral("Todos los estados"), "all"}}, "all", QStringLiteral("estado")}};
    c.columnas = {record_columns::ruta(QStringLiteral("#"), "id"),
                  record_columns::ruta(QStringLiteral("Cliente"), "cliente.nombre"),
                  record_columns::ruta(QStringLiteral("Fecha"), "fecha"),
                  // Always lempiras in the list, whatever the quotation's currency.
                  {QStringLiteral("Total"),
                   [](const Json& r) { return Formatters::formatMoneyOrDash(docval::at(r, "total"), QStringLiteral("L. ")); }},
                  record_columns::ruta(QStringLiteral("Validez"), "validez"),
                  record_columns::ruta(QStringLiteral("Estado"), "estado"),
                  record_columns::ruta(QStringLiteral("Usuario"), "usuario.name")};
    // Only the `estado` filter is read. When the query leaves it out, the service is asked for
    // "all", so the list is not narrowed by state.
    c.filas.listar = [&service](QString busqueda, int page, QueryItems filtros) {
        QString estado = QStringLiteral("all");
        for (const auto& [key, value] : filtros)
            if (key == QLatin1String("estado")) estado = value;
        return service.listarCotizaciones(busqueda, page, estado);
    };
    return c;
}

// Built like the list, on the family's settings. Here the total carries the symbol of the
// quotation's own currency, unlike the list's column.
RecordViewConfig detalle(CotizacionesService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kCotizacionNombre);
    // Opened over the list: the way back returns to it.
    c.volverAtras = true;
    c.envoltorio = "cotizacion";
    c.filas = {record_rows::ruta(QStringLiteral("Cliente"), "cliente.nombre"),
               record_rows::ruta(QStringLiteral("Fecha"), "fecha"),
               record_rows::ruta(QStringLiteral("Validez"), "validez"),
               record_rows::ruta(QStringLiteral("Estado"), "estado"),
               record_rows::ruta(QStringLiteral("Usuario"), "usuario.name"),
               {QStringLiteral("Moneda"), [](const Json& r) { return moneda_carta::etiquetaVista(docval::at(r, "moneda")); }},
               {QStringLiteral("Tasa de cambio"), [](const Json& r) { return tasa(r); }},
               {QStringLiteral("Total"), [](const Json& r) {
                    return Formatters::formatMoneyOrDash(docval::at(r, "total"),
                                                         moneda_carta::simbolo(docval::at(r, "moneda")) + QLatin1Char(' '));
                }}};
    // The notes, in the same card, only when there are some.
    c.extra = [](QWidget* owner, QVBoxLayout* column, const Json& r) {
        const QString notas = docval::textOf(docval::at(r, "notas"));
        if (!notas.isEmpty()) record_view_parts::parrafo(owner, column, QStringLiteral("Notas"), notas, QStringLiteral("notas"));
    };
    c.debajo = cotizacionLineas;
    // Does nothing while there is no navigator; otherwise quotation 7 opens
    // "/cotizaciones/print/7".
    c.accionesTitulo = {{QStringLiteral("print"), QStringLiteral("Imprimir"), [](qint64 id) {
                             if (Navigator* nav = Navigator::instance())
                                 nav->push(QStringLiteral("/cotizaciones/print/") + QString::number(id));
                         }}};
    c.obtener = [&service](qint64 id) { return cotizacionLeida(service, id); };
    return c;
}

}  // namespace cotizaciones_screens

// The base class is built first, with the filter in its configuration, so the load started here
// has a field to fill.
CotizacionesScreen::CotizacionesScreen(CotizacionesService& service, const SessionView& session, QWidget* parent)
    : RecordListScreen(cotizaciones_screens::lista(service), session, parent), service_(service) {
    _cargarEstados();
}

// The wait may outlast the screen, so the service is taken into a local and the screen is tested
// before its members are used. On failure it ends without estadosLoaded.
QCoro::Task<void> CotizacionesScreen::_cargarEstados() {
    QPointer<CotizacionesScreen> self(this);
    CotizacionesService& service = service_;
    Json foraneas;
    try {
        auto task = service.obtenerForaneas();
        foraneas = co_await std::move(task);
    } catch (const std::exception&) {
        co_return;  // the filter keeps "Todos los estados" alone
    }
    if (!self) co_return;
    QStringList estados;
    const Json& lista = docval::at(foraneas, "estados");
    if (lista.is_array())
        for (const Json& e : lista) estados << docval::textOf(e);
    // Stored before the signal, so listeners can already read the states. A reply without a list
    // leaves them empty, and the signal is still sent.
    estados_ = estados;
    // These entries replace the whole list, so the "all" entry is put in again, with the same
    // value that lista() gives as the default.
    QList<ChoiceField::Entry> entries = {{QStringLiteral("Todos los estados"), "all"}};
    for (const QString& e : estados_) entries.append({e, Json(e.toStdString())});
    if (ChoiceField* estado = filtro(0)) estado->setEntries(entries);
    emit estadosLoaded();
}

#include "moc_cotizaciones_screens.cpp"
