/*
 * Configures the record kit for benefits, with one builder each for the list, the form and the
 * detail view, all starting from the same RecordNombre. The form serves both creating and editing,
 * and its save callbacks unpack the JSON values into the name, amount and active flag that the
 * service takes. The callbacks hold the service by reference, so it must outlive the screens.
 */
#include "screens/rrhh/beneficios/beneficios_screens.h"

#include "models/json_readers.h"
#include "services/beneficios_service.h"
#include "widgets/records/record_familias.h"

namespace {
const RecordNombre kBeneficioNombre{QStringLiteral("beneficio"), QStringLiteral("beneficios"),
                                    RecordNombre::Masculino, RecordNombre::Familia::Nomina, QStringLiteral("beneficios")};
}  // namespace

namespace beneficios_screens {

RecordListConfig lista(BeneficiosService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kBeneficioNombre);
    // Assigned whole, so columns set earlier by the kit's defaults would be replaced, not
    // extended.
    c.columnas = {record_columns::texto(QStringLiteral("ID"), "id"), record_columns::texto(QStringLiteral("Nombre"), "nombre"),
                  record_columns::texto(QStringLiteral("Monto"), "monto"), record_columns::activo()};
    // Name and amount are searched, as typed: digits find a benefit by its amount.
    c.busqueda.claves = {"nombre", "monto"};
    c.filas.listarTodo = [&service] { return service.listarBeneficios(); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarBeneficio(id); };
    return c;
}

RecordFormConfig formulario(BeneficiosService& service) {
    RecordFormConfig c;
    record_familias::aplicar(c, kBeneficioNombre);
    RecordField nombre = record_fields::requerido("nombre", QStringLiteral("Nombre *"));
    // Any number: an amount has no bounds.
    RecordField monto{RecordField::Kind::Decimal, "monto", QStringLiteral("Monto")};
    monto.invalido = QStringLiteral("Monto inválido");
    c.campos = {nombre, monto, record_fields::activo()};
    c.textos.exitoNeutral = true;
    c.obtener = [&service](qint64 id) { return service.obtenerBeneficio(id); };
    // The keys read here must match those in `campos`. The flag is read strictly: get<bool> throws
    // on anything but a JSON boolean, null included, so the active field has to stay in the form.
    c.guardado.crear = [&service](Json v) {
        return service.crearBeneficio(json_readers::textAt(v, "nombre"), RecordFormScreen::numero(v["monto"]),
                                      v["activo"].get<bool>());
    };
    // Sends the name, amount and flag together whichever of them was edited, under the same key
    // and type rules as creating.
    c.guardado.actualizar = [&service](qint64 id, Json v) {
        return service.actualizarBeneficio(id, json_readers::textAt(v, "nombre"), RecordFormScreen::numero(v["monto"]),
                                           v["activo"].get<bool>());
    };
    return c;
}

RecordViewConfig detalle(BeneficiosService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kBeneficioNombre);
    // Set after the defaults so that this wording stands.
    c.noEncontrado = QStringLiteral("No se encontró el beneficio");
    c.filas = {record_rows::texto(QStringLiteral("Nombre"), "nombre"), record_rows::texto(QStringLiteral("Monto"), "monto"),
               record_rows::siNo()};
    c.obtener = [&service](qint64 id) { return service.obtenerBeneficio(id); };
    return c;
}

}  // namespace beneficios_screens
