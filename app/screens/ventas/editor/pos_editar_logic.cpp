/*
 * Converts between a sale's JSON and the editor's PosEditarState, and makes the short texts shown
 * for payments and supplies. llenarDesdeVenta() fills the state from a loaded sale;
 * cuerpoGuardar() and formularioGuardar() turn it back into a save request, as JSON or as a
 * multipart form that can carry receipt files, and cuerpoFactura() builds a smaller body without
 * items. Throughout, comprobantesBytes and comprobantesNombres run parallel to pagos by position,
 * so a change to one list must be made in all three. Amounts are rounded to cents on the way out.
 */
#include "screens/ventas/editor/pos_editar_logic.h"

#include <cmath>
#include <stdexcept>

#include <QFile>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/ventas/pos/pos_logic.h"

namespace jr = json_readers;

namespace pos_editar {

namespace {

// Accepts true, the integer 1 and the text "true" in any case with blanks around it. Everything
// else is false, including a missing value, the integer 2 and the text "1".
bool editorFlag(const Json* v) {
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) return v->get<qint64>() == 1;
    if (v->is_string()) return QString::fromStdString(v->get<std::string>()).trimmed().toLower() == QStringLiteral("true");
    return false;
}

// A missing or unreadable number counts as 0, so it doesn't stop the sale from loading.
double editorNumero(const Json* v) {
    if (!v) return 0;
    return jr::tolerantReal(v).value_or(0.0);
}

// Form fields are text, so 12.5 goes out as "12.50". QString::number() writes a decimal point
// whatever the user's locale.
QString dosDecimales(double amount) { return QString::number(pos_totales::round2(amount), 'f', 2); }

QString fechaTexto(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// Loads in a set order: the customer goes into the state before the lines, where
// s.clienteMayorista() is asked for each base price. A line without its product, or payments that
// aren't a list, throw; the fields assigned before that keep their new values, so a caller can't
// count on the old state after a failure.
void llenarDesdeVenta(PosEditarState& s, const Json& venta) {
    jr::requireObject(venta, "venta");
    const Json v = normalizeJson(venta);
    if (const Json* c = jr::field(v, "cliente")) {
        const auto cliente = clientes_model::Cliente::fromJson(*c);
        s.clienteIdFijado = cliente.id;
        s.clienteFijado = cliente;
        s.clienteId = cliente.id;
        // Puts the sale's customer at the head of the list when it isn't there yet, so that the
        // list always has an entry for clienteId; one already listed isn't added twice.
        bool listed = false;
        for (const auto& e : s.clientes) listed = listed || e.id == cliente.id;
        if (!listed) s.clientes.insert(s.clientes.begin(), cliente);
    }
    const Json* mesa = jr::field(v, "mesa_id");
    s.mesaId = mesa ? jr::jsonInteger(*mesa) : std::nullopt;
    const Json* vendedor = jr::field(v, "vendedor_id");
    // usuario_id is used only when the sale has no vendedor_id key at all. A key that is present
    // without a usable value leaves the seller in the state as it was.
    if (!vendedor && v.find("vendedor_id") == v.end()) vendedor = jr::field(v, "usuario_id");
    if (const auto id = jr::tolerantInteger(vendedor)) {
        s.vendedorId = *id;
        s.vendedorDeVenta = true;
    }
    const Json* tipo = jr::field(v, "tipo_documento");
    s.tipoDocumento = tipo ? jr::textForm(*tipo) : QStringLiteral("Recibo");
    const Json* condicion = jr::field(v, "condicion_pago");
    s.condicionPago = condicion ? jr::textForm(*condicion) : QStringLiteral("Contado");
    if (const Json* f = jr::field(v, "fecha_vencimiento")) {
        const QString text = jr::textForm(*f).trimmed();
        if (!text.isEmpty()) {
            const auto dt = jr::parseIsoDateTime(text);
            // Takes the day from the first ten characters as written, so a time or zone after them
            // can't shift it. The whole text must parse as well, otherwise the due date is
            // cleared. A missing or blank field leaves the date already in the state.
            QDate d = QDate::fromString(text.left(10), Qt::ISODate);
            s.fechaVencimiento = d.isValid() && dt ? std::optional<QDate>(d) : std::nullopt;
        }
    }
    s.propina = pos_totales::round2(editorNumero(jr::field(v, "propina")));
    if (const Json* detalles = jr::field(v, "detalles"); detalles && detalles->is_array()) {
        // Delivery lines become one cost and not items. They are summed in whole cents to avoid
        // drift between doubles: 25.10 and 10.20 give 3530 cents, stored as 35.30.
        std::int64_t envioCents = 0;
        std::vector<cart_item::CartItem> items;
        for (const Json& line : *detalles) {
            if (!line.is_object()) continue;
            // Lines flagged this way are left out altogether, becoming neither an item nor part of
            // the delivery cost.
            if (editorFlag(jr::field(line, "is_combo_line"))) continue;
            if (editorFlag(jr::field(line, "es_envio"))) {
                envioCents += pos_totales::toCents(editorNumero(jr::field(line, "precio")));
                continue;
            }
            const Json* producto = jr::field(line, "producto");
            // Skipping the line instead would lose it on the next save, which sends the items held
            // in the state.
            if (!producto) throw JsonReadError(QStringLiteral("Una línea de la venta no trae su producto"));
            auto p = productos_model::Producto::fromJson(*producto);
            const qint64 cantidad = jr::requireIntegerText(line, "cantidad", "detalle");
            const double precio = pos_totales::round2(editorNumero(jr::field(line, "precio")));
            const double base = pos_totales::round2(pos_totales::precioBaseProducto(p, s.clienteMayorista()));
            // Marks a price that differs from the product's base price: 90 against 100 is manual,
            // 100 against 100 isn't. Both are rounded to cents first, so a real difference is at
            // least 0.01 and the 0.001 only absorbs noise in the doubles.
            const bool manual = std::abs(precio - base) > 0.001;
            items.push_back({std::move(p), cantidad, precio, manual});
        }
        // Assigned after the loop, so a line that throws leaves the state's earlier items and
        // delivery cost in place.
        s.costoEnvio = double(envioCents) / 100.0;
        s.items = std::move(items);
    }
    std::vector<pagos_model::Pago> pagos;
    if (const Json* lista = jr::field(v, "pagos")) {
        if (!lista->is_array()) throw JsonReadError(QStringLiteral("Los pagos de la venta no son una lista"));
        for (const Json& p : *lista) pagos.push_back(pagos_model::Pago::fromJson(p));
    }
    // A loaded sale has no locally picked files yet, but each payment needs its empty slot to keep
    // the three lists the same length.
    s.comprobantesBytes.assign(pagos.size(), std::nullopt);
    s.comprobantesNombres.assign(pagos.size(), std::nullopt);
    s.pagos = std::move(pagos);
}

// An unset mesa_id or cliente_id is sent as an explicit null, while an unset seller or due date is
// left out. Any field changed here has its counterpart in formularioGuardar().
Json cuerpoGuardar(const PosEditarState& s, const Envio& envio) {
    Json body = Json::object();
    if (envio.token) body["edit_lock_token"] = envio.token->toStdString();
    if (envio.soloActualizar) body["solo_actualizar"] = true;
    body["mesa_id"] = s.mesaId ? Json(*s.mesaId) : Json(nullptr);
    body["cliente_id"] = s.clienteId ? Json(*s.clienteId) : Json(nullptr);
    if (s.vendedorId) body["vendedor_id"] = *s.vendedorId;
    body["tipo_documento"] = s.tipoDocumento.toStdString();
    body["tipo_registro"] = envio.esApartado ? "Apartado" : "Venta";
    body["condicion_pago"] = s.condicionPago.toStdString();
    if (s.fechaVencimiento) body["fecha_vencimiento"] = fechaTexto(*s.fechaVencimiento).toStdString();
    body["costo_envio"] = pos_totales::round2(s.costoEnvio);
    body["propina"] = pos_totales::round2(s.propina);
    // The global discount has no field of its own in the body; it is passed along with the items.
    body["items"] = pos_logic::itemsJson(s.items, s.descuentoGlobal);
    Json pagos = Json::array();
    for (const auto& p : s.pagos) {
        Json o = Json::object();
        o["metodo"] = p.metodo.toStdString();
        o["monto"] = pos_totales::round2(p.monto);
        o["monto_entregado"] = pos_totales::round2(p.montoEntregado);
        if (p.puntos) o["puntos"] = pos_totales::round2(*p.puntos);
        o["referencia"] = jr::toJsonValue(p.referencia);
        o["recibo"] = jr::toJsonValue(p.recibo);
        pagos.push_back(std::move(o));
    }
    body["pagos"] = std::move(pagos);
    return body;
}

// True when a payment has a file to upload, either as bytes in memory or as a path. A receipt
// already stored in p.recibo doesn't count, since it is plain text that both request forms can
// carry.
bool hayComprobantes(const PosEditarState& s) {
    for (const auto& p : s.pagos)
        if (p.comprobantePath) return true;
    for (const auto& b : s.comprobantesBytes)
        if (b) return true;
    return false;
}

// Form counterpart of cuerpoGuardar(). A form has no null, so an unset mesa_id or cliente_id goes
// out as empty text. Throws std::runtime_error when a receipt file can't be opened.
MultipartForm formularioGuardar(const PosEditarState& s, const Envio& envio) {
    MultipartForm f;
    if (envio.token) f.addField(QStringLiteral("edit_lock_token"), *envio.token);
    if (envio.soloActualizar) f.addField(QStringLiteral("solo_actualizar"), QStringLiteral("1"));
    f.addField(QStringLiteral("mesa_id"), s.mesaId ? QString::number(*s.mesaId) : QString());
    f.addField(QStringLiteral("cliente_id"), s.clienteId ? QString::number(*s.clienteId) : QString());
    if (s.vendedorId) f.addField(QStringLiteral("vendedor_id"), QString::number(*s.vendedorId));
    f.addField(QStringLiteral("tipo_documento"), s.tipoDocumento);
    // Sent as in the JSON body: without them a receipt upload would reset the sale's kind,
    // condition and due date.
    f.addField(QStringLiteral("tipo_registro"), envio.esApartado ? QStringLiteral("Apartado") : QStringLiteral("Venta"));
    f.addField(QStringLiteral("condicion_pago"), s.condicionPago);
    if (s.fechaVencimiento) f.addField(QStringLiteral("fecha_vencimiento"), fechaTexto(*s.fechaVencimiento));
    f.addField(QStringLiteral("costo_envio"), dosDecimales(s.costoEnvio));
    f.addField(QStringLiteral("propina"), dosDecimales(s.propina));
    // The lines sent are those returned for the global discount, so their prices can differ from
    // the ones in s.items, which stay unchanged.
    const auto items = pos_totales::lineasConDescuento(s.items, s.descuentoGlobal);
    for (size_t i = 0; i < items.size(); ++i) {
        // Lists are flattened into indexed keys counted from 0: the second item's quantity is
        // items[1][cantidad], and the first payment's amount is pagos[0][monto].
        const QString k = QStringLiteral("items[%1]").arg(i);
        f.addField(k + QStringLiteral("[producto_id]"), QString::number(items[i].producto.id));
        f.addField(k + QStringLiteral("[cantidad]"), QString::number(items[i].cantidad));
        f.addField(k + QStringLiteral("[precio]"), dosDecimales(items[i].precio));
    }
    for (size_t i = 0; i < s.pagos.size(); ++i) {
        const auto& p = s.pagos[i];
        const QString k = QStringLiteral("pagos[%1]").arg(i);
        f.addField(k + QStringLiteral("[metodo]"), p.metodo);
        f.addField(k + QStringLiteral("[monto]"), dosDecimales(p.monto));
        if (p.puntos) f.addField(k + QStringLiteral("[puntos]"), dosDecimales(*p.puntos));
        // Left out when 0, which is what the payment dialog records for balance and points.
        if (p.montoEntregado > 0) f.addField(k + QStringLiteral("[monto_entregado]"), dosDecimales(p.montoEntregado));
        if (p.referencia) f.addField(k + QStringLiteral("[referencia]"), *p.referencia);
        const QString recibo = k + QStringLiteral("[recibo]");
        // A list shorter than pagos counts as having no bytes for this payment. The conditional
        // yields a temporary optional, which the const reference keeps alive to the end of the
        // block.
        const auto& bytes = i < s.comprobantesBytes.size() ? s.comprobantesBytes[i] : std::nullopt;
        // At most one source fills [recibo]: bytes in memory win over a path, and a path wins over
        // the receipt already stored.
        if (bytes) {
            const auto& nombre = i < s.comprobantesNombres.size() ? s.comprobantesNombres[i] : std::nullopt;
            // Without a name, the first payment's file goes out as recibo_0.bin.
            f.addFile(recibo, *bytes, nombre.value_or(QStringLiteral("recibo_%1.bin").arg(i)));
        } else if (p.comprobantePath) {
            QFile file(*p.comprobantePath);
            // Stops the save with the file's name and the system's reason, so the payment isn't
            // sent without its receipt unnoticed.
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("No se pudo leer el comprobante \"%1\": %2")
                                             .arg(basename(*p.comprobantePath), file.errorString())
                                             .toStdString());
            f.addFile(recibo, file.readAll(), basename(*p.comprobantePath));
        } else if (p.recibo) {
            // A receipt stored with the sale stays: the form would drop it otherwise.
            f.addField(recibo, *p.recibo);
        }
    }
    return f;
}

// Carries the customer, condition, due date and payments, but no items or document type. Unlike
// cuerpoGuardar(), it leaves out the pagos key when there are none.
Json cuerpoFactura(const PosEditarState& s, const std::optional<QString>& token) {
    Json body = Json::object();
    if (token) body["edit_lock_token"] = token->toStdString();
    body["cliente_id"] = s.clienteId ? Json(*s.clienteId) : Json(nullptr);
    body["condicion_pago"] = s.condicionPago.toStdString();
    if (s.fechaVencimiento) body["fecha_vencimiento"] = fechaTexto(*s.fechaVencimiento).toStdString();
    if (!s.pagos.empty()) {
        Json pagos = Json::array();
        for (const auto& p : s.pagos) {
            Json o = Json::object();
            o["metodo"] = p.metodo.toStdString();
            o["monto"] = pos_totales::round2(p.monto);
            if (p.puntos) o["puntos"] = pos_totales::round2(*p.puntos);
            // A reference made only of blanks is treated as none.
            const QString ref = p.referencia.value_or(QString()).trimmed();
            if (!ref.isEmpty()) o["referencia"] = ref.toStdString();
            // Only cash states the money handed over. If none was recorded, the exact amount is
            // assumed: a monto of 320 with 0 handed over sends 320.
            if (p.metodo == QStringLiteral("Efectivo"))
                o["monto_entregado"] = pos_totales::round2(p.montoEntregado > 0 ? p.montoEntregado : p.monto);
            pagos.push_back(std::move(o));
        }
        body["pagos"] = std::move(pagos);
    }
    return body;
}

// Looks for the id at the top level, then in "venta", then in "data", and returns none if nothing
// fits. The first place that matches ends the search even when its id can't be read: a "venta"
// whose id is null gives none without trying "data".
std::optional<qint64> extractVentaId(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    auto idOf = [](const Json& o) -> std::optional<qint64> {
        const auto it = o.find("id");
        if (it == o.end() || it->is_null()) return std::nullopt;
        if (const auto i = jr::jsonInteger(*it)) return i;
        // An id that jsonInteger() doesn't take as it stands gets a second chance through its text
        // form.
        return jr::parseInteger(jr::textForm(*it));
    };
    if (const auto it = answer.find("id"); it != answer.end() && !it->is_null()) return idOf(answer);
    if (const auto it = answer.find("venta"); it != answer.end() && it->is_object() && it->contains("id"))
        return idOf(*it);
    if (const auto it = answer.find("data"); it != answer.end() && it->is_object()) return idOf(*it);
    return std::nullopt;
}

// Keeps the extension and cuts a base name of more than 10 characters to its first 4:
// "comprobante.pdf" has 11 and becomes "comp.....pdf", while "recibo.pdf" stays whole. A dot at
// the very start or end doesn't begin an extension.
QString shortenFilename(const QString& name) {
    const qsizetype d = name.lastIndexOf(QLatin1Char('.'));
    QString base = name;
    QString ext;
    if (d > 0 && d < name.size() - 1) {
        base = name.left(d);
        ext = name.mid(d);
    }
    if (base.size() > 10) return base.left(4) + QStringLiteral("....") + ext;
    return base + ext;
}

// Accepts both kinds of slash, whichever comes last. A path without one is returned whole, and one
// that ends in a slash gives an empty name.
QString basename(const QString& path) {
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

// Prefers the name kept for a picked file, then the last part of the payment's path. A position
// out of range gives none, and so does a payment with only a stored receipt.
std::optional<QString> nombreComprobante(const PosEditarState& s, int i) {
    if (i >= 0 && size_t(i) < s.comprobantesNombres.size() && s.comprobantesNombres[size_t(i)])
        return s.comprobantesNombres[size_t(i)];
    if (i >= 0 && size_t(i) < s.pagos.size() && s.pagos[size_t(i)].comprobantePath)
        return basename(*s.pagos[size_t(i)].comprobantePath);
    return std::nullopt;
}

// Points payments show both count and worth, as in "Puntos — 150.00 pts • " followed by the
// amount; the others show just method and amount.
QString tituloPago(const pagos_model::Pago& p) {
    if (p.metodo == QStringLiteral("Puntos") && p.puntos)
        return p.metodo + QStringLiteral(" — ") + QString::number(*p.puntos, 'f', 2) + QStringLiteral(" pts • ") +
               pos_totales::money(p.monto);
    return p.metodo + QStringLiteral(" — ") + pos_totales::money(p.monto);
}

// i must be a valid position in s.pagos. Reference and receipt name are joined only if present;
// with neither the text is empty, and PagoCard hides an empty subtitle.
QString subtituloPago(const PosEditarState& s, int i) {
    QStringList parts;
    const auto& p = s.pagos[size_t(i)];
    if (p.referencia) parts << QStringLiteral("Ref: ") + *p.referencia;
    if (const auto n = nombreComprobante(s, i)) parts << QStringLiteral("Comp: ") + shortenFilename(*n);
    return parts.join(QStringLiteral(" · "));
}

// Prefers the answer's own message; a missing or blank one, or an answer that isn't an object,
// gives the HTTP status, such as "Error HTTP 500".
QString mensajeRespuesta(const Json& data, int status) {
    if (data.is_object())
        if (const Json* m = jr::field(data, "message")) {
            const QString text = jr::textForm(*m).trimmed();
            if (!text.isEmpty()) return text;
        }
    return QStringLiteral("Error HTTP %1").arg(status);
}

// Flattens each delivered supply into a record with the same six keys, so readers needn't walk the
// nested objects. A missing or malformed list gives an empty result. Entries that aren't objects
// are skipped, so positions in the result can differ from those in the source.
std::vector<Json> leerInsumosEntregados(const Json& historial) {
    std::vector<Json> out;
    if (!historial.is_object()) return out;
    const auto it = historial.find("insumos_entregados");
    if (it == historial.end() || !it->is_array()) return out;
    for (const Json& e : *it) {
        if (!e.is_object()) continue;
        Json r = Json::object();
        // Both ids are copied in whatever JSON type they came, or set to null when absent.
        r["id_insumo_venta"] = e.contains("id_insumo_venta") ? e["id_insumo_venta"] : Json(nullptr);
        r["id_insumo"] = e.contains("id_insumo") ? e["id_insumo"] : Json(nullptr);
        QString nombre = QStringLiteral("Insumo");
        QString unidad;
        if (const Json* insumo = jr::field(e, "insumo"); insumo && insumo->is_object()) {
            if (const Json* n = jr::field(*insumo, "nombre")) nombre = jr::textForm(*n);
            if (const Json* u = jr::field(*insumo, "unidad"); u && u->is_object())
                if (const Json* un = jr::field(*u, "nombre")) unidad = jr::textForm(*un);
        }
        r["nombre"] = nombre.toStdString();
        r["unidad_medida"] = unidad.toStdString();
        const Json* cantidad = jr::firstField(e, {"cantidad_entregada", "cantidad"});
        // Kept as text, "0" when no quantity is given; cantidadInsumo() shows it as it stands.
        r["cantidad"] = (cantidad ? jr::textForm(*cantidad) : QStringLiteral("0")).toStdString();
        out.push_back(std::move(r));
    }
    return out;
}

// Gives "Cantidad: 3 kg", or "Cantidad: 3" when the unit is empty. A record that isn't an object
// reads as "Cantidad: 0".
QString cantidadInsumo(const Json& registro) {
    const Json* c = registro.is_object() ? jr::field(registro, "cantidad") : nullptr;
    QString text = QStringLiteral("Cantidad: ") + (c ? jr::textForm(*c) : QStringLiteral("0"));
    const Json* u = registro.is_object() ? jr::field(registro, "unidad_medida") : nullptr;
    const QString unidad = u ? jr::textForm(*u) : QString();
    if (!unidad.isEmpty()) text += QLatin1Char(' ') + unidad;
    return text;
}

}  // namespace pos_editar
