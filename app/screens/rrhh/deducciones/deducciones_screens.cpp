/*
 * Configures the list, form and detail view of payroll deductions, each as a function that returns
 * a record kit configuration bound to the service. A deduction is defined by a percentage, a fixed
 * amount or both; each field has its own range rule, and the rule that joins them runs as the
 * form's precheck. One form configuration serves creating and editing, which differ only in the
 * service call they end in. The callbacks keep a reference to the service, so it must outlive the
 * screens.
 */
#include "screens/rrhh/deducciones/deducciones_screens.h"

#include "models/json_readers.h"
#include "services/deducciones_service.h"
#include "widgets/records/record_familias.h"

namespace {
const RecordNombre kDeduccionNombre{QStringLiteral("deducción"), QStringLiteral("deducciones"),
                                    RecordNombre::Femenino, RecordNombre::Familia::Nomina, QStringLiteral("deducciones")};
}  // namespace

namespace deducciones_screens {

// A missing key and a null both count as not given, while zero counts as given: a percentage of 0
// without an amount passes. Giving both also passes.
QString validarReglaPorcentajeMonto(const Json& v) {
    // contains() has to be asked first, because operator[] on a const Json must not be used with a
    // key that is absent.
    const bool sinPorcentaje = !v.contains("porcentaje") || v["porcentaje"].is_null();
    const bool sinMonto = !v.contains("monto_fijo") || v["monto_fijo"].is_null();
    return sinPorcentaje && sinMonto ? QStringLiteral("Debe definir porcentaje o monto fijo") : QString();
}

RecordListConfig lista(DeduccionesService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kDeduccionNombre);
    c.columnas = {record_columns::texto(QStringLiteral("ID"), "id"), record_columns::texto(QStringLiteral("Nombre"), "nombre"),
                  record_columns::texto(QStringLiteral("%"), "porcentaje"),
                  record_columns::texto(QStringLiteral("Monto fijo"), "monto_fijo"), record_columns::activo()};
    // Only the name is searched, as typed.
    c.busqueda.claves = {"nombre"};
    c.filas.listarTodo = [&service] { return service.listarDeducciones(); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarDeduccion(id); };
    return c;
}

RecordFormConfig formulario(DeduccionesService& service) {
    RecordFormConfig c;
    record_familias::aplicar(c, kDeduccionNombre);
    RecordField nombre = record_fields::requerido("nombre", QStringLiteral("Nombre *"));
    RecordField porcentaje{RecordField::Kind::Decimal, "porcentaje", QStringLiteral("Porcentaje (0-100)")};
    porcentaje.invalido = QStringLiteral("Porcentaje inválido");
    // Both ends are allowed: 0 and 100 pass, 100.5 does not. An empty text means no objection.
    porcentaje.rango = [](double p) { return p < 0 || p > 100 ? QStringLiteral("Debe estar entre 0 y 100") : QString(); };
    RecordField monto{RecordField::Kind::Decimal, "monto_fijo", QStringLiteral("Monto fijo")};
    monto.invalido = QStringLiteral("Monto inválido");
    monto.rango = [](double m) { return m < 0 ? QStringLiteral("Debe ser >= 0") : QString(); };
    c.campos = {nombre, porcentaje, monto, record_fields::activo()};
    c.textos.exitoNeutral = true;
    c.guardado.precheck = validarReglaPorcentajeMonto;
    c.obtener = [&service](qint64 id) { return service.obtenerDeduccion(id); };
    // Percentage and amount travel as optionals, so a field left empty can reach the service as no
    // value and not as zero. `activo` has to be a boolean, since get<bool>() throws on other
    // types.
    c.guardado.crear = [&service](Json v) {
        return service.crearDeduccion(json_readers::textAt(v, "nombre"), RecordFormScreen::numero(v["porcentaje"]),
                                      RecordFormScreen::numero(v["monto_fijo"]), v["activo"].get<bool>());
    };
    c.guardado.actualizar = [&service](qint64 id, Json v) {
        return service.actualizarDeduccion(id, json_readers::textAt(v, "nombre"), RecordFormScreen::numero(v["porcentaje"]),
                                           RecordFormScreen::numero(v["monto_fijo"]), v["activo"].get<bool>());
    };
    return c;
}

RecordViewConfig detalle(DeduccionesService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kDeduccionNombre);
    c.filas = {record_rows::texto(QStringLiteral("Nombre"), "nombre"), record_rows::texto(QStringLiteral("Porcentaje"), "porcentaje"),
               record_rows::texto(QStringLiteral("Monto fijo"), "monto_fijo"),
               record_rows::siNo()};
    c.obtener = [&service](qint64 id) { return service.obtenerDeduccion(id); };
    return c;
}

}  // namespace deducciones_screens
