/*
 * Holds the shared facts of the demo business and the helpers that read them. What can change,
 * namely the company record, expenses and purchases, lives in named resources of the backend
 * passed in, so modules given the same backend see each other's changes. Suppliers and fiscal
 * ranges are built in here instead and need no backend. The reference helpers cut a record down to
 * the few fields that another record embeds, and give null when nothing matches. Dates are worked
 * out from today in Honduras, which keeps the demo recent whenever it runs.
 */
#include "demo_negocio.h"

#include <QDateTime>

#include "core/honduras_clock.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

namespace {
// The company record lives in a resource of its own name (no path of the backend's).
const QString kDemoEmpresaResource = QStringLiteral("__demo_empresa");
}  // namespace

QDate demoHoy() { return HondurasClock::today(); }

// Text is read with a point as decimal separator and must be a number as a whole: "350.00" gives
// 350, while "L 350" gives 0, like null.
double demoNumero(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return QString::fromStdString(value.get<std::string>()).toDouble();
    return 0;
}

void demoAlMesActual(Json& value, int year, int month) {
    const QDate hoy = demoHoy();
    // Whole months between the two, across years: from 2026-12 to a today in 2027-02 it is 12 + (2
    // - 12) = 2. It is negative when the records were written for a later month.
    const int months = (hoy.year() - year) * 12 + (hoy.month() - month);
    if (value.is_array() || value.is_object()) {
        // Arrays and objects are walked to any depth and changed in place; for objects only the
        // values are visited, so keys that look like dates stay.
        for (Json& child : value) demoAlMesActual(child, year, month);
        return;
    }
    if (!value.is_string() || months == 0) return;
    const QString text = QString::fromStdString(value.get<std::string>());
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    // Texts that do not begin with a valid ISO date, such as names or amounts, are left untouched.
    if (text.size() < 10 || !d.isValid()) return;
    QDate moved = d.addMonths(months);
    // addMonths alone keeps the day number, so 30 November would become 30 December; a month's
    // last day goes to the 31st instead. The opposite case, 31 January into February, is already
    // shortened by addMonths.
    if (d.day() == d.daysInMonth()) moved = QDate(moved.year(), moved.month(), moved.daysInMonth());
    // Whatever follows the tenth character, such as a time, is put back unchanged.
    value = (moved.toString(Qt::ISODate) + text.mid(10)).toStdString();
}

Json demoEmpresa(test::FakeBackend& backend) {
    const auto& rows = backend.resource(kDemoEmpresaResource).rows;
    return rows.empty() ? Json::object() : rows.front();
}

void demoGuardarEmpresa(test::FakeBackend& backend, const Json& empresa) {
    auto& rows = backend.resource(kDemoEmpresaResource).rows;
    // Replaces all rows with this single one, since demoEmpresa reads only the first.
    rows.assign(1, empresa);
}

Json demoEncabezadoEmpresa(test::FakeBackend& backend) {
    const Json e = demoEmpresa(backend);
    Json out = Json::object();
    // Fields the record lacks are left out, not filled with null.
    for (const char* k : {"razon_social", "nombre", "rtn", "direccion", "telefono", "email"})
        if (e.contains(k)) out[k] = e[k];
    return out;
}

Json demoSucursalRef(test::FakeBackend& backend, const Json& id) {
    // Only a whole number counts as a branch id; null or the text "1" gives null without a lookup.
    if (!id.is_number_integer()) return nullptr;
    if (const Json* s = backend.resource(QStringLiteral("sucursales")).find(id.get<long long>()))
        return {{"id", (*s)["id"]}, {"nombre", (*s)["nombre"]}};
    return nullptr;
}

const Json& demoProveedoresIniciales() {
    // Parsed once, on the first call, so the returned reference stays valid for the whole run.
    // Optional fields may be null or missing, but each row needs id, nombre and categoria, which
    // demoProveedorRef reads without a default.
    static const Json rows = Json::parse(R"([
      {"id":1,"nombre":"Distribuidora Centroamericana","categoria":"Productos","rtn":"08019005123456","telefono":"2232-4455","email":"ventas@dcentro.hn","direccion":"Boulevard del Norte, San Pedro Sula"},
      {"id":2,"nombre":"Importadora del Norte","categoria":"Productos","rtn":"05019012345678","telefono":"2550-1200","email":"pedidos@imnorte.hn","direccion":"Colonia Trejo, San Pedro Sula"},
      {"id":3,"nombre":"Agrícola Santa Rosa","categoria":"Productos","rtn":"","telefono":"2662-0987","email":null,"direccion":"Santa Rosa de Copán"},
      {"id":4,"nombre":"Transportes Lempira","categoria":"Logística","rtn":"08019888777666","telefono":"9988-7766","email":"fletes@tlempira.hn","direccion":null},
      {"id":5,"nombre":"Servicios Contables Morazán","categoria":"Servicios","telefono":"2238-1010","email":"info@scmorazan.hn","direccion":"Colonia Palmira, Tegucigalpa"},
      {"id":6,"nombre":"Limpieza Total","categoria":"Operativo","telefono":"3344-5566"},
      {"id":7,"nombre":"ENEE","categoria":"Servicios","rtn":"08019995000012","telefono":"118","email":null,"direccion":"Tegucigalpa"},
      {"id":8,"nombre":"Hondutel","categoria":"Servicios","rtn":"08019995000029","telefono":"2236-0000","email":null,"direccion":"Tegucigalpa"}])");
    return rows;
}

Json demoProveedorRef(const Json& id) {
    for (const Json& p : demoProveedoresIniciales())
        if (!id.is_null() && p["id"] == id) return {{"id", p["id"]}, {"nombre", p["nombre"]}, {"categoria", p["categoria"]}};
    return nullptr;
}

std::vector<Json>& demoGastosRegistrados(test::FakeBackend& backend) {
    return backend.resource(QStringLiteral("__demo_gastos")).rows;
}

std::vector<Json>& demoComprasRegistradas(test::FakeBackend& backend) {
    return backend.resource(QStringLiteral("__demo_compras")).rows;
}

Json demoCaiRangosIniciales() {
    // Deadlines are offsets in days from today, recalculated on each call, so the two active
    // ranges stay current and the third stays 170 days expired.
    const auto dia = [](int dias) { return demoHoy().addDays(dias).toString(Qt::ISODate).toStdString(); };
    return Json::array({
        {{"id", 1}, {"sucursal_id", 1}, {"cai", "35A2B1-C4D5E6-F7A8B9-C0D1E2-F3A4B5-67"},
         {"fecha_limite", dia(196) + "T00:00:00.000000Z"}, {"prefijo", "000-001-01-"}, {"numero_inicial", 1},
         {"numero_final", 5000}, {"numero_actual", 1234}, {"estado", "Activo"}},
        {{"id", 2}, {"sucursal_id", 2}, {"cai", "9F8E7D-6C5B4A-392817-0F1E2D-3C4B5A-69"}, {"fecha_limite", dia(270)},
         {"prefijo", "000-002-01-"}, {"numero_inicial", 1}, {"numero_final", 2500}, {"numero_actual", 87},
         {"estado", "Activo"}},
        {{"id", 3}, {"sucursal_id", 2}, {"cai", "11AA22-BB33CC-44DD55-EE66FF-778899-00"}, {"fecha_limite", dia(-170)},
         {"prefijo", "000-002-01-"}, {"numero_inicial", 1}, {"numero_final", 1000}, {"numero_actual", 1000},
         {"estado", "Inactivo"}},
    });
}

Json demoCaiActivo(long long sucursalId) {
    // The first active range wins: branch 2 has two ranges, but id 3 is "Inactivo", so it gets id
    // 2. The choice rests on estado, not on the deadline.
    for (const Json& r : demoCaiRangosIniciales())
        if (r.value("sucursal_id", 0LL) == sucursalId && r.value("estado", std::string()) == "Activo") return r;
    return nullptr;
}

}  // namespace vok::devbackend
