#include "screens/rrhh/beneficios/beneficios_screens.h"

#include "models/json_readers.h"
#include "services/beneficios_service.h"

namespace beneficios_screens {

RecordListConfig lista(BeneficiosService& service) {
    RecordListConfig c;
    c.variante = RecordListConfig::Variante::Local;
    c.titulo = QStringLiteral("Beneficios");
    c.hintBusqueda = QStringLiteral("Buscar beneficio");
    c.agregar = QStringLiteral("Nuevo");
    c.permiso = QStringLiteral("beneficios");
    c.ruta = QStringLiteral("/beneficios");
    c.sustantivo = QStringLiteral("beneficios");
    c.errorCarga = QStringLiteral("Error al cargar beneficios: ");
    c.textoVacio = QStringLiteral("No hay beneficios para mostrar.");
    c.tituloEliminar = QStringLiteral("Eliminar beneficio");
    c.preguntaEliminar = QStringLiteral("¿Seguro que deseas eliminar este beneficio?");
    c.eliminado = QStringLiteral("Beneficio eliminado");
    c.eliminadoNeutral = true;
    c.errorEliminar = QStringLiteral("Error eliminando beneficio: ");
    c.accionVer = true;
    c.accionesAusentes = true;
    c.columnas = {record_columns::texto(QStringLiteral("ID"), "id"), record_columns::texto(QStringLiteral("Nombre"), "nombre"),
                  record_columns::texto(QStringLiteral("Monto"), "monto"), record_columns::activo()};
    // Name and amount are searched, as typed: digits find a benefit by its amount.
    c.clavesBusqueda = {"nombre", "monto"};
    c.listarTodo = [&service] { return service.listarBeneficios(); };
    c.eliminar = [&service](qint64 id) { return service.eliminarBeneficio(id); };
    return c;
}

RecordFormConfig formulario(BeneficiosService& service) {
    RecordFormConfig c;
    RecordField nombre{RecordField::Kind::Text, "nombre", QStringLiteral("Nombre *")};
    nombre.requerido = true;
    // Any number: an amount has no bounds.
    RecordField monto{RecordField::Kind::Decimal, "monto", QStringLiteral("Monto")};
    monto.invalido = QStringLiteral("Monto inválido");
    RecordField activo{RecordField::Kind::Switch, "activo", QStringLiteral("Activo")};
    c.campos = {nombre, monto, activo};
    c.tituloCrear = QStringLiteral("Nuevo Beneficio");
    c.tituloEditar = QStringLiteral("Editar Beneficio #");
    c.tituloConId = true;
    c.guardarEditar = QStringLiteral("Guardar");
    c.guardando = QStringLiteral("Guardando…");
    c.segundoDeshabilitado = true;
    c.creado = QStringLiteral("Beneficio creado");
    c.actualizado = QStringLiteral("Beneficio actualizado");
    c.exitoNeutral = true;
    c.errorCrear = QStringLiteral("Error creando beneficio: ");
    c.errorActualizar = QStringLiteral("Error actualizando beneficio: ");
    c.errorCargar = QStringLiteral("Error cargando beneficio: ");
    c.rutaLista = QStringLiteral("/beneficios");
    c.volverAtras = true;
    c.obtener = [&service](qint64 id) { return service.obtenerBeneficio(id); };
    c.crear = [&service](Json v) {
        return service.crearBeneficio(json_readers::textAt(v, "nombre"), RecordFormScreen::numero(v["monto"]),
                                      v["activo"].get<bool>());
    };
    c.actualizar = [&service](qint64 id, Json v) {
        return service.actualizarBeneficio(id, json_readers::textAt(v, "nombre"), RecordFormScreen::numero(v["monto"]),
                                           v["activo"].get<bool>());
    };
    return c;
}

RecordViewConfig detalle(BeneficiosService& service) {
    RecordViewConfig c;
    c.cabecera = RecordViewConfig::Cabecera::Cerrar;
    c.encabezado = QStringLiteral("Beneficio #");
    c.encabezadoDeRuta = true;
    c.noEncontrado = QStringLiteral("No se encontró el beneficio");
    c.errorCargar = QStringLiteral("Error cargando beneficio: ");
    c.rutaLista = QStringLiteral("/beneficios");
    c.volverAtras = true;
    c.filasEnNegrita = false;
    c.filas = {record_rows::texto(QStringLiteral("Nombre"), "nombre"), record_rows::texto(QStringLiteral("Monto"), "monto"),
               record_rows::siNo()};
    c.obtener = [&service](qint64 id) { return service.obtenerBeneficio(id); };
    return c;
}

}  // namespace beneficios_screens

#include "moc_beneficios_screens.cpp"
