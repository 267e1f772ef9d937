/*
 * Builds the quotation editor: a record form with a line editor set into it and a currency that
 * drives the prices. The lookups (customers, users, products, currencies) must arrive before a
 * currency can be chosen, and the currency before prices can be converted. The screen keeps the
 * chosen currency and its rate as its own state, and the save body is made from that state and the
 * line editor, not from the form's values alone. An edit checks the stored lines while reading, so
 * a damaged record fails the load. The free functions hold the arithmetic and need no screen.
 */
#include "screens/crm/cotizaciones/cotizacion_editor_screens.h"

#include <cmath>

#include <QLineEdit>

#include "core/record_replies.h"
#include "core/record_service.h"
#include "documents/cents.h"
#include "documents/document_values.h"
#include "documents/moneda_carta.h"
#include "models/json_readers.h"
#include "screens/crm/cotizaciones/cotizaciones_screens.h"
#include "widgets/records/record_familias.h"
#include "services/cotizaciones_service.h"
#include "widgets/choice_field.h"
#include "widgets/records/lineas_editor.h"

namespace cotizacion_editor {

namespace {

// Names the kind of record in the failures raised while stored lines are read.
const char* const kCotizacionRegistro = "cotización";

// A real of a stored line: a number as it is, absent or null 0, anything else a failure.
double lineaGuardadaNumero(const Json& line, const char* key) {
    const Json* v = json_readers::field(line, key);
    if (!v) return 0;
    // A number stored as text is refused, not converted, so that a bad line cannot slip in as a
    // quantity or price of 0.
    if (!v->is_number()) json_readers::fail(kCotizacionRegistro, key, QStringLiteral("número"), *v);
    return v->get<double>();
}

// A picked id (its text) as the body carries it: an integer when it reads as one, else
// as it came.
Json cotizacionIdEntero(const Json& value) {
    // The choices carry ids as text, and this undoes it for the body: "15" goes as 15, while a
    // text that is no integer, or a null, stays as it is.
    if (value.is_string())
        if (const std::optional<qint64> n = json_readers::parseInteger(QString::fromStdString(value.get<std::string>())))
            return *n;
    return value;
}

// A whole quantity goes as a JSON integer, any other as typed.
Json cotizacionCantidad(double q) {
    // 3.0 goes as 3 and 2.5 stays 2.5. The bound lies just under 2^53 (about 9.007e15), up to
    // which a double holds whole numbers exactly, and it keeps the cast to qint64 in range.
    if (std::isfinite(q) && q == std::trunc(q) && std::fabs(q) < 9.0e15) return static_cast<qint64>(q);
    return q;
}

// The lenient counterpart of lineaGuardadaNumero, for lines coming from the editor: whatever is
// not a number counts as 0 and nothing fails.
double cotizacionLineaReal(const Json& line, const char* key) {
    const Json* v = json_readers::field(line, key);
    return v && v->is_number() ? v->get<double>() : 0.0;
}

}  // namespace

QString idTexto(const Json& record) { return json_readers::textAt(record, "id"); }

// The first default currency wins if several are marked. The pointer leads into `monedas`, so it
// is good only while that array lives and stays unchanged.
const Json* predeterminada(const Json& monedas) {
    if (!monedas.is_array()) return nullptr;
    for (const Json& m : monedas)
        if (m.is_object() && moneda_carta::esPredeterminada(m)) return &m;
    return nullptr;
}

// Ids are compared as text, so 5 and "5" match. An empty id is turned away first, or it would
// match a currency that has no id. The result points into `monedas`.
const Json* monedaPorId(const Json& monedas, const QString& id) {
    if (!monedas.is_array() || id.isEmpty()) return nullptr;
    for (const Json& m : monedas)
        if (m.is_object() && idTexto(m) == id) return &m;
    return nullptr;
}

// Prices are multiplied by this on a change of currency: from rate 2 to rate 5 the factor is 2.5,
// so 100 becomes 250. A current rate of 0 gives 1.0, which leaves the prices alone and avoids
// dividing by zero.
double factorCambio(double tasaActual, double tasaNueva) { return tasaActual == 0 ? 1.0 : tasaNueva / tasaActual; }

// Gives the price in the current currency: 100 with a current rate of 5 and a default currency's
// rate of 2 is 100 * 5 / 2 = 250. None means the product was not found; a product found without a
// readable price gives 0.
std::optional<double> precioProducto(const Json& productos, const Json& productoId, double tasaActual,
                                     const Json& monedas) {
    if (!productos.is_array()) return std::nullopt;
    // Both sides are compared as text, so it does not matter whether an id came as a number or as
    // a string.
    const QString wanted = json_readers::textForm(productoId);
    for (const Json& p : productos) {
        if (!p.is_object() || idTexto(p) != wanted) continue;
        double precio = json_readers::tolerantReal(json_readers::field(p, "precio")).value_or(0.0);
        // Products are priced in the default currency.
        if (const Json* base = predeterminada(monedas)) {
            const double tasaBase = moneda_carta::parseTasa(docval::at(*base, "tasa_cambio"));
            // With no default currency, or with its rate at 0, there is nothing to convert by and
            // the listed price is used unchanged.
            if (tasaBase != 0) precio = precio * tasaActual / tasaBase;
        }
        return precio;
    }
    return std::nullopt;
}

// Reduces the stored lines to the four keys the editor works with. A missing or null list is an
// empty one, but a list of the wrong type or an entry that is no object is a failure, never
// skipped.
Json lineasGuardadas(const Json& record) {
    Json out = Json::array();
    const Json* detalles = json_readers::field(record, "detalles");
    if (!detalles) return out;
    if (!detalles->is_array()) json_readers::fail(kCotizacionRegistro, "detalles", QStringLiteral("lista"), *detalles);
    for (const Json& d : *detalles) {
        if (!d.is_object()) json_readers::fail(kCotizacionRegistro, "detalles", QStringLiteral("lista de objetos"), d);
        const Json* id = json_readers::field(d, "id");
        const Json* producto = json_readers::field(d, "producto_id");
        // Pairs that each begin with a text make the outer braces one JSON object. Ids that are
        // absent are written as null, so that each line has the same keys.
        out.push_back({{"id", id ? *id : Json()},
                       {"producto_id", producto ? *producto : Json()},
                       {"cantidad", lineaGuardadaNumero(d, "cantidad")},
                       {"precio", lineaGuardadaNumero(d, "precio")}});
    }
    return out;
}

// Builds the body for both saves. Some keys are left out and others sent as null, and the two mean
// different things to a reader of the body, so keep each case as it is.
Json cuerpo(const Json& v, const std::optional<QString>& monedaId, double tasa, const Json& lineas, bool crear) {
    double total = 0;
    Json detalles = Json::array();
    for (const Json& l : lineas) {
        const double q = cotizacionLineaReal(l, "cantidad");
        const double p = cotizacionLineaReal(l, "precio");
        // The total sums the unrounded products and is rounded once at the end. Three lines of 1
        // at 0.333 have subtotals of 0.33 each, yet the total is 0.999 rounded to 1.00, not 0.99.
        total += q * p;
        const Json* producto = json_readers::field(l, "producto_id");
        detalles.push_back(RecordBody()
                               .set("producto_id", producto ? *producto : Json())
                               .set("cantidad", cotizacionCantidad(q))
                               .set("precio", p)
                               .set("subtotal", cents::round2(q * p))
                               .take());
    }
    RecordBody b;
    b.set("cliente_id", cotizacionIdEntero(v.value("cliente_id", Json())));
    const Json usuario = v.value("usuario_id", Json());
    // Without an assigned user the key is left out altogether, not sent as null.
    if (!usuario.is_null()) b.set("usuario_id", cotizacionIdEntero(usuario));
    b.set("fecha", v.value("fecha", Json("")));
    b.set("total", cents::round2(total));
    // Reading this as std::string throws on null, so the form has to supply a text. An empty one
    // is sent as null; "30" is sent as the text "30".
    const std::string validez = v.value("validez", std::string());
    b.set("validez", validez.empty() ? Json() : Json(validez));
    // Only a new quotation gets a state from here; an update leaves the key out.
    if (crear) b.set("estado", "Borrador");
    b.set("notas", v.value("notas", Json("")));
    // Two cases apart: with no currency the key is absent, while a currency whose id is not an
    // integer is sent as null.
    if (monedaId) {
        const std::optional<qint64> n = json_readers::parseInteger(*monedaId);
        b.set("moneda_id", n ? Json(*n) : Json());
    }
    b.set("tasa_cambio", tasa);
    // With no lines the key is omitted instead of sending an empty list.
    if (!detalles.empty()) b.set("detalles", std::move(detalles));
    return b.take();
}

}  // namespace cotizacion_editor

namespace {

// The edit form's read: the record must be an object and its lines readable.
QCoro::Task<Json> cotizacionEditable(CotizacionesService& service, qint64 id) {
    auto task = service.obtenerCotizacion(id);
    Json reply = co_await std::move(task);
    // Called only for its failures; the lines it returns are dropped and read again in
    // tomarRegistro. Checking here turns a bad record into a failed read, before any of it reaches
    // the form.
    cotizacion_editor::lineasGuardadas(record_replies::registro(reply, "cotizacion"));
    co_return reply;
}

// Makes the entries for customers and users. Ids become text (7 is "7") because tomarRegistro
// selects by text, and an id of another type would not match. A record without an id gets a null
// value.
QList<ChoiceField::Entry> cotizacionEntradas(const Json& list, const char* labelKey) {
    QList<ChoiceField::Entry> out;
    if (!list.is_array()) return out;
    for (const Json& r : list) {
        if (!r.is_object()) continue;
        const Json* id = json_readers::field(r, "id");
        out.append({json_readers::textAt(r, labelKey), id ? Json(json_readers::textForm(*id).toStdString()) : Json()});
    }
    return out;
}

// Anything but a list becomes an empty one, so the loops and lookups that follow can count on an
// array. The result is a copy that the screen can keep.
Json cotizacionLista(const Json& foraneas, const char* key) {
    const Json* v = json_readers::field(foraneas, key);
    return v && v->is_array() ? *v : Json::array();
}

}  // namespace

// Creates the shared hook first and hands it to the private constructor, which needs the same one
// in two places: the base's setup and its own body.
CotizacionEditorScreen::CotizacionEditorScreen(CotizacionesService& service, std::optional<qint64> id, QWidget* parent)
    : CotizacionEditorScreen(service, id, std::make_shared<BodyHook>(), parent) {}

// The save functions are needed by the base class before this object's members exist, so they
// cannot use the screen directly. They hold the shared hook instead, which is filled in the body
// below once the line editor has been made.
CotizacionEditorScreen::CotizacionEditorScreen(CotizacionesService& service, std::optional<qint64> id,
                                               std::shared_ptr<BodyHook> hook, QWidget* parent)
    : RecordFormScreen(
          [&service, hook, editing = id.has_value()] {
              RecordFormConfig c;
              record_familias::aplicar(c, cotizaciones_screens::kCotizacionNombre);
              RecordField fecha = record_fields::requerido("fecha", QStringLiteral("Fecha (YYYY-MM-DD)"));
              RecordField notas{RecordField::Kind::Lines, "notas", QStringLiteral("Notas")};
              notas.lineas = 3;
              // The currency's choice is shown from here, but its value is not what gets saved:
              // the body takes monedaId_, which the choice's signal keeps up to date.
              c.campos = {{RecordField::Kind::Choice, "cliente_id", QStringLiteral("Cliente")},
                          {RecordField::Kind::Choice, "usuario_id", QStringLiteral("Usuario asignado (opcional)")},
                          {RecordField::Kind::Choice, "moneda_id", QStringLiteral("Moneda")},
                          fecha,
                          {RecordField::Kind::Text, "validez", QStringLiteral("Validez (días)")},
                          notas};
              c.envoltorio = "cotizacion";
              // The customer is checked here because its field is a plain choice without a
              // required mark of its own.
              c.guardado.precheck = [](const Json& v) {
                  return v.value("cliente_id", Json()).is_null() ? QStringLiteral("Seleccione un cliente") : QString();
              };
              // Only an edit reads its lookups through the form's setup; CrearCotizacionesScreen
              // asks for them itself.
              if (editing) {
                  // The lookups first, so that the record's choices find their entries.
                  c.listas.leer = [&service] { return service.obtenerForaneas(); };
                  c.listas.cuando = RecordFormConfig::CargaOpciones::AntesDelRegistro;
              }
              c.obtener = [&service](qint64 recordId) { return cotizacionEditable(service, recordId); };
              // The second argument tells a create (true) from an update, and decides whether the
              // body includes a state.
              c.guardado.crear = [&service, hook](Json v) { return service.crearCotizacion((*hook)(v, true)); };
              c.guardado.actualizar = [&service, hook](qint64 recordId, Json v) {
                  return service.actualizarCotizacion(recordId, (*hook)(v, false));
              };
              return c;
          }(),
          id, parent) {
    LineasEditor::Opciones o;
    o.titulo = QStringLiteral("Detalles");
    o.productos = true;
    o.subtotales = true;
    o.precioConSimbolo = true;
    o.tituloTotal = id ? QStringLiteral("Total: ") : QStringLiteral("Total estimado: ");
    // The screen is passed as the parent and so owns the editor, as usual in Qt; nothing here
    // deletes it.
    lineas_ = new LineasEditor(o, this);
    insertarDespues("notas", lineas_);
    // The members are read when a product is picked, not now, so the price follows the products,
    // currencies and rate in force at that moment.
    lineas_->setPrecioDeProducto([this](const Json& productoId) {
        return cotizacion_editor::precioProducto(productos_, productoId, tasa_, monedas_);
    });
    // Saves run only once the screen stands, so the hook may read it.
    *hook = [this](const Json& v, bool crear) {
        return cotizacion_editor::cuerpo(v, monedaId_, tasa_, lineas_->lineas(), crear);
    };
    connect(choice("moneda_id"), &ChoiceField::valueChosen, this, [this](const Json& value) {
        if (value.is_string()) _cambiarMoneda(QString::fromStdString(value.get<std::string>()));
        else _cambiarMoneda(std::nullopt);
        // Also needed when the change was refused, as with an empty or unlisted choice: it puts
        // the choice back to the currency still in force.
        mostrarMoneda();
    });
    // The lookups must be taken before the record, since choosing its currency searches monedas_;
    // the setup above reads them in that order.
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this](const Json& f) { tomarForaneas(f); });
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& r) { tomarRegistro(r); });
    mostrarMoneda();
}

CotizacionEditorScreen::~CotizacionEditorScreen() = default;

// Keeps its own copies of the lists, because later price and currency lookups read them again. It
// fills the choices but does not pick a currency; that is left to elegirMoneda.
void CotizacionEditorScreen::tomarForaneas(const Json& f) {
    clientes_ = cotizacionLista(f, "clientes");
    usuarios_ = cotizacionLista(f, "usuarios");
    productos_ = cotizacionLista(f, "productos");
    monedas_ = cotizacionLista(f, "monedas");
    choice("cliente_id")->setEntries(cotizacionEntradas(clientes_, "nombre"));
    choice("usuario_id")->setEntries(cotizacionEntradas(usuarios_, "name"));
    QList<ChoiceField::Entry> monedas;
    for (const Json& m : monedas_) {
        const QString id = m.is_object() ? cotizacion_editor::idTexto(m) : QString();
        // A currency without an id is still listed, with null as its value, so picking it leaves
        // the current currency as it was.
        monedas.append({_monedaLabel(m), id.isEmpty() ? Json() : Json(id.toStdString())});
    }
    choice("moneda_id")->setEntries(monedas);
    QList<ChoiceField::Entry> productos;
    for (const Json& p : productos_) {
        if (!p.is_object()) continue;
        // Product ids stay integers here, unlike the text ids of the other choices, and a product
        // without a readable integer id is not offered.
        const std::optional<qint64> id = json_readers::tolerantInteger(json_readers::field(p, "id"));
        if (id) productos.append({json_readers::textAt(p, "nombre"), Json(*id)});
    }
    lineas_->setProductos(productos);
    mostrarMoneda();
}

// Tries the preferred id, then the default currency, then the first in the list. It sets the rate
// without touching the prices, so use it for a starting currency; a change made by the user goes
// through _cambiarMoneda.
void CotizacionEditorScreen::elegirMoneda(const QString& preferida) {
    const Json* m = cotizacion_editor::monedaPorId(monedas_, preferida);
    if (!m) m = cotizacion_editor::predeterminada(monedas_);
    if (!m && !monedas_.empty()) m = &monedas_.front();
    if (!m) {
        monedaId_.reset();
        // With no currencies at all, a rate of 1 leaves prices as they are.
        tasa_ = 1.0;
    } else {
        // The first entry of the list may be something other than an object; it then gives no id,
        // and the currency stays unset.
        const QString id = m->is_object() ? cotizacion_editor::idTexto(*m) : QString();
        monedaId_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        tasa_ = moneda_carta::parseTasa(docval::at(*m, "tasa_cambio"));
    }
    mostrarMoneda();
}

// Puts a loaded record on the screen. The stored prices are taken as they stand, because
// elegirMoneda does not convert them.
void CotizacionEditorScreen::tomarRegistro(const Json& r) {
    // An id of the record, else that of its nested object; a stored id that is not listed
    // shows no selection and goes back as it came.
    const auto elegido = [&r](const char* key, const char* objeto) -> Json {
        // A missing "cliente_id" beside a "cliente" whose id is 7 gives "7". The result is text,
        // to match the values of the entries.
        if (const Json* v = json_readers::field(r, key)) return json_readers::textForm(*v).toStdString();
        if (const Json* o = json_readers::field(r, objeto))
            if (const Json* id = json_readers::field(*o, "id")) return json_readers::textForm(*id).toStdString();
        return Json();
    };
    choice("cliente_id")->setValue(elegido("cliente_id", "cliente"));
    choice("usuario_id")->setValue(elegido("usuario_id", "usuario"));
    // The stored rate is not read: the currency's own rate of the lookups holds.
    elegirMoneda(json_readers::textAt(r, "moneda_id"));
    try {
        // The lines are read completely before the editor is touched, so a failure leaves the
        // editor's lines as they were.
        lineas_->setLineas(cotizacion_editor::lineasGuardadas(r));
    } catch (const std::exception&) {
        // The read already refused such a record.
    }
}

// Brings the choice and the line editor's symbol in line with monedaId_, which is the value that
// counts. Call it after each change of monedaId_ or of the currency list.
void CotizacionEditorScreen::mostrarMoneda() {
    choice("moneda_id")->setValue(monedaId_ ? Json(monedaId_->toStdString()) : Json());
    lineas_->setSimbolo(_simboloMoneda());
}

// Looks the currency up on each call instead of keeping a pointer, which would be left dangling
// when tomarForaneas replaces monedas_.
const Json* CotizacionEditorScreen::_monedaActual() const {
    return monedaId_ ? cotizacion_editor::monedaPorId(monedas_, *monedaId_) : nullptr;
}

QString CotizacionEditorScreen::_simboloMoneda() const {
    const Json* m = _monedaActual();
    return moneda_carta::simbolo(m ? *m : Json());
}

QString CotizacionEditorScreen::_monedaLabel(const Json& moneda) { return moneda_carta::etiquetaEditor(moneda); }

double CotizacionEditorScreen::_subtotalLinea(int index) const { return lineas_->subtotal(index); }

double CotizacionEditorScreen::_calcularTotal() const { return lineas_->total(); }

// The user's change of currency: it converts the prices already entered. An empty, unchanged or
// unknown id does nothing, so prices are never scaled without a currency to match.
void CotizacionEditorScreen::_cambiarMoneda(const std::optional<QString>& id) {
    if (!id || id == monedaId_) return;
    const Json* m = cotizacion_editor::monedaPorId(monedas_, *id);
    if (!m) return;
    const double nueva = moneda_carta::parseTasa(docval::at(*m, "tasa_cambio"));
    // Must run before tasa_ is overwritten, as the factor needs the old rate: 10 at rate 1 becomes
    // 250 at rate 25.
    lineas_->multiplicarPrecios(cotizacion_editor::factorCambio(tasa_, nueva));
    monedaId_ = id;
    tasa_ = nueva;
    mostrarMoneda();
}

CrearCotizacionesScreen::CrearCotizacionesScreen(CotizacionesService& service, QWidget* parent)
    : CotizacionEditorScreen(service, std::nullopt, parent) {
    // Without its customers and currencies the form cannot save.
    leerForaneasAlAbrir(
        "moneda_id", [&service] { return service.obtenerForaneas(); },
        [this](const Json& f) {
            // The lists have to be stored first, because elegirMoneda searches them. No id is
            // preferred here, so a new quotation starts in the default currency or else in the
            // first one.
            tomarForaneas(f);
            elegirMoneda(QString());
        });
}

// Needs no reading of its own: having an id makes the base setup fetch the lookups and then the
// record, and the signals connected there fill the screen.
EditarCotizacionesScreen::EditarCotizacionesScreen(CotizacionesService& service, qint64 id, QWidget* parent)
    : CotizacionEditorScreen(service, id, parent) {}

#include "moc_cotizacion_editor_screens.cpp"
