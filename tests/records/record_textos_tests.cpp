/*
 * Pins the user-visible wording of the record screens' configurations to a fixed table. A struct
 * of services feeds the screens' configuration functions; each list, form or view configuration
 * they return is flattened by an overload of textosDe into "field=text" strings and paired with a
 * name such as "puestos.crear". The test then walks those pairs beside the expected ones, index by
 * index, so both sequences need the same names in the same order. Names are checked before texts,
 * and text differences are gathered over the whole walk and reported together. A deliberate change
 * of wording needs the same change in the table.
 */
#include <QTest>

#include "core/http_client.h"
#include "screens/catalogo/maestros/catalogo_maestros_screens.h"
#include "screens/contabilidad/asientos_screens.h"
#include "screens/contabilidad/balances_screens.h"
#include "screens/contabilidad/cuentas_contables_screens.h"
#include "screens/contabilidad/impuestos_screens.h"
#include "screens/contabilidad/monedas_screens.h"
#include "screens/contabilidad/periodos_contables_screens.h"
#include "screens/crm/actividades/actividades_screens.h"
#include "screens/crm/cotizaciones/cotizaciones_screens.h"
#include "screens/crm/oportunidades/oportunidades_screens.h"
#include "screens/crm/pedidos/pedidos_screens.h"
#include "screens/rrhh/asistencias/asistencias_screens.h"
#include "screens/rrhh/beneficios/beneficios_screens.h"
#include "screens/rrhh/contratos/contratos_screens.h"
#include "screens/rrhh/deducciones/deducciones_screens.h"
#include "screens/rrhh/departamentos/departamentos_screens.h"
#include "screens/rrhh/planillas/planillas_screens.h"
#include "screens/rrhh/puestos/puestos_screens.h"
#include "screens/rrhh/vacaciones/vacaciones_screens.h"
#include "services/actividades_service.h"
#include "services/asientos_service.h"
#include "services/asistencias_service.h"
#include "services/balances_service.h"
#include "services/beneficios_service.h"
#include "services/categorias_service.h"
#include "services/contratos_service.h"
#include "services/cotizaciones_service.h"
#include "services/cuentas_contables_service.h"
#include "services/deducciones_service.h"
#include "services/departamentos_service.h"
#include "services/empleados_service.h"
#include "services/impuestos_service.h"
#include "services/marcas_service.h"
#include "services/monedas_service.h"
#include "services/oportunidades_service.h"
#include "services/pedidos_service.h"
#include "services/periodos_contables_service.h"
#include "services/planillas_service.h"
#include "services/puestos_service.h"
#include "services/unidades_service.h"
#include "services/vacaciones_service.h"
#include "support/test_registry.h"

namespace {

// Every text a member's configuration gives its screen, "field=text", the empty ones left out.
void textosAdd(QStringList& out, const char* campo, const QString& texto) {
    // isEmpty() holds for a null string as well as for "", so an unset field leaves no trace and
    // the expected table has no entry for it. With campo "titulo" and texto "Beneficios" the entry
    // is "titulo=Beneficios". Only campo goes through Latin-1, which suits the plain ASCII labels
    // passed here; texto is joined as it is, accents and trailing spaces included.
    if (!texto.isEmpty()) out << QString::fromLatin1(campo) + QLatin1Char('=') + texto;
}

// Reads the texts of a list screen. The overload is picked by the configuration's type, so
// textosMiembros can wrap lists, forms and views in the same call. The labels are part of the
// compared strings: renaming one here breaks the expected entries that start with it, even when
// the wording on the screen is unchanged.
QStringList textosDe(const RecordListConfig& c) {
    QStringList out;
    textosAdd(out, "titulo", c.titulo);
    // No list in the expected table has an "encabezado" entry, so a list that starts giving one is
    // reported as a difference. The view overload uses the same label for headings such as
    // "Beneficio #".
    textosAdd(out, "encabezado", c.encabezado);
    // Of busqueda only the hint is read. Lists such as balances.lista and periodos.lista expect no
    // hint, so giving them one fails the test until the table has it too.
    textosAdd(out, "busqueda", c.busqueda.hint);
    textosAdd(out, "agregar", c.botones.agregar);
    // impuestos.lista is the one entry that expects this label: "Nuevo" here beside the longer
    // "Nuevo Impuesto" in agregar. For the other lists the table requires the field to be empty.
    textosAdd(out, "agregarAngosto", c.botones.agregarAngosto);
    // No expected entry carries this label, so the table in effect requires the field to be empty
    // in each list it names.
    textosAdd(out, "agregarVacio", c.botones.agregarVacio);
    // The "eliminar." prefix keeps these labels apart from the list's own. For puestos.lista,
    // "titulo=Puestos" and "eliminar.titulo=Eliminar puesto" are two distinct strings, so neither
    // can satisfy the lookup meant for the other.
    textosAdd(out, "eliminar.titulo", c.eliminar.titulo);
    // A question worded from the row stands in place of the fixed one.
    if (!c.eliminar.preguntaDe) textosAdd(out, "eliminar.pregunta", c.eliminar.pregunta);
    // The question above can be missing for two reasons, preguntaDe being set or pregunta being
    // empty, and the result doesn't tell them apart. departamentos.lista expects no
    // "eliminar.pregunta" but does expect "eliminar.hecho=Departamento eliminado";
    // actividades.lista expects neither.
    textosAdd(out, "eliminar.hecho", c.eliminar.hecho);
    // The expected values end in a colon and a space, as in "Error al eliminar: ". That last space
    // is compared too, so trimming it in a configuration counts as a change of text.
    textosAdd(out, "eliminar.error", c.eliminar.error);
    // The noun is checked separately from the messages, which need not use the same word:
    // oportunidades.lista expects "prospectos" here and "Error al obtener oportunidades: " for the
    // load error. monedas.lista expects no noun entry at all.
    textosAdd(out, "sustantivo", c.textos.sustantivo);
    textosAdd(out, "errorCarga", c.textos.errorCarga);
    // Expected for part of the lists only: puestos.lista has "Sin puestos" and planillas.lista "No
    // hay planillas para mostrar.", while marcas.lista has no entry, so its configuration must
    // leave this field empty.
    textosAdd(out, "vacio", c.textos.vacio);
    // Like agregarVacio, this label is absent from the whole expected table; a list that fills the
    // field shows up in the test as an unexpected text.
    textosAdd(out, "vacioTarjetas", c.textos.vacioTarjetas);
    return out;
}

// Reads the texts of a form. One configuration carries the wording for both creating and editing,
// so even "puestos.crear" expects "tituloEditar=Editar Puesto" and "actualizado=Puesto
// actualizado". Both halves are compared whichever mode the configuration was built for.
QStringList textosDe(const RecordFormConfig& c) {
    QStringList out;
    textosAdd(out, "tituloCrear", c.textos.tituloCrear);
    textosAdd(out, "tituloEditar", c.textos.tituloEditar);
    // A flag and not a text, so it is recorded as a bare "tituloConId" with no equals sign. In the
    // expected table it goes with the edit titles that end in "#", like "Editar Beneficio #", and
    // is absent where the title is complete, like "Editar Moneda". Switching the flag in a
    // configuration therefore shows up as a difference, although no wording has changed.
    if (c.textos.tituloConId) out << QStringLiteral("tituloConId");
    textosAdd(out, "guardarCrear", c.textos.guardarCrear);
    // Kept apart from guardarCrear because the members differ: monedas.formulario expects
    // "Guardar" for both, impuestos.formulario expects "Guardar" to create and "Actualizar" to
    // edit.
    textosAdd(out, "guardarEditar", c.textos.guardarEditar);
    // The expected "Guardando…" ends in the single ellipsis character, not in three dots as the
    // search hints like "Buscar marca..." do, and the two don't compare equal. Forms such as
    // departamentos.formulario expect no entry here.
    textosAdd(out, "guardando", c.textos.guardando);
    // The table has two wordings for this button: "Cancelar" in forms such as marcas.formulario
    // and "Volver" in others such as balances.formulario. A default shared by all forms would
    // break one group or the other.
    textosAdd(out, "segundoBoton", c.textos.segundoBoton);
    // Grammatical gender is part of what is compared: "Beneficio creado" but "Deducción creada". A
    // participle derived from the noun has to agree with it here and in actualizado.
    textosAdd(out, "creado", c.textos.creado);
    textosAdd(out, "actualizado", c.textos.actualizado);
    // Some members name the record, as in "Error creando beneficio: ", and others stay short, as
    // in "Error al crear: ". A rule that derives this text for a whole group of members has to
    // keep that distinction.
    textosAdd(out, "errorCrear", c.textos.errorCrear);
    textosAdd(out, "errorActualizar", c.textos.errorActualizar);
    // Read from the configuration itself and not from its textos group like the lines above. The
    // label has no prefix to show this, and it is the same one the view overload uses.
    textosAdd(out, "errorCargar", c.errorCargar);
    // The one text in which the two puestos forms differ: "Error cargando departamentos: " for
    // puestos.crear and "Error cargando puesto: " for puestos.editar. Building that form in one
    // mode only would leave the other wording unchecked.
    textosAdd(out, "listas.error", c.listas.error);
    return out;
}

// Reads the texts of a detail screen, whose title can sit in either of two fields or in both.
// beneficios.detalle expects only an encabezado, "Beneficio #"; puestos.detalle only a titulo,
// "Ver Puesto"; actividades.detalle expects both. Moving a text from one field to the other counts
// as a difference, because the label in front of it changes.
QStringList textosDe(const RecordViewConfig& c) {
    QStringList out;
    textosAdd(out, "titulo", c.titulo);
    textosAdd(out, "encabezado", c.encabezado);
    // The article has to agree with the noun, as in "No se encontró la actividad" and "No se
    // encontró el pedido", while contratos.detalle expects the short "No se encontró". Views such
    // as monedas.detalle and balances.detalle expect no entry.
    textosAdd(out, "noEncontrado", c.noEncontrado);
    textosAdd(out, "errorCargar", c.errorCargar);
    // No view in the expected table has this label, so a configuration that fills the field is
    // reported as having an unexpected text.
    textosAdd(out, "textoFallo", c.textoFallo);
    return out;
}

// The services of the members, on a client that sends nothing here.
struct TextosServicios {
    // Must stay the first member. Members are built in the order they are declared, and each
    // initializer below uses http; a service declared above it would be handed an object that is
    // not constructed yet. Destruction runs in reverse, so the services also go before the client
    // they were built from.
    HttpClient http{QStringLiteral("http://127.0.0.1:9/api")};
    // This service and those after it are built from the same http object through in-class
    // initializers, so declaring one TextosServicios makes them all ready. Their order among
    // themselves has no effect here, as none is built from another.
    ActividadesService actividades{http};
    AsientosService asientos{http};
    AsistenciasService asistencias{http};
    BalancesService balances{http};
    BeneficiosService beneficios{http};
    CategoriasService categorias{http};
    ContratosService contratos{http};
    CotizacionesService cotizaciones{http};
    CuentasContablesService cuentas{http};
    DeduccionesService deducciones{http};
    // Used by the departamentos configurations and also by both puestos forms, which take it as
    // their second service.
    DepartamentosService departamentos{http};
    // Has no entries of its own in the table. It is here because the vacaciones and asistencias
    // forms take it beside their own service.
    EmpleadosService empleados{http};
    ImpuestosService impuestos{http};
    MarcasService marcas{http};
    MonedasService monedas{http};
    OportunidadesService oportunidades{http};
    PedidosService pedidos{http};
    PeriodosContablesService periodos{http};
    PlanillasService planillas{http};
    PuestosService puestos{http};
    UnidadesService unidades{http};
    VacacionesService vacaciones{http};
};

// Every text each member's configuration yields, as the members spelled them out before
// they took them from their noun: a family's rule must give exactly these.
const QList<std::pair<QString, QStringList>> kTextosEsperados = {
    {"beneficios.lista",
     {"titulo=Beneficios", "busqueda=Buscar beneficio", "agregar=Nuevo", "eliminar.titulo=Eliminar beneficio",
      "eliminar.pregunta=¿Seguro que deseas eliminar este beneficio?", "eliminar.hecho=Beneficio eliminado",
      "eliminar.error=Error eliminando beneficio: ", "sustantivo=beneficios", "errorCarga=Error al cargar beneficios: ",
      "vacio=No hay beneficios para mostrar."}},
    {"beneficios.formulario",
     {"tituloCrear=Nuevo Beneficio", "tituloEditar=Editar Beneficio #", "tituloConId", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "guardando=Guardando…", "segundoBoton=Cancelar", "creado=Beneficio creado",
      "actualizado=Beneficio actualizado", "errorCrear=Error creando beneficio: ",
      "errorActualizar=Error actualizando beneficio: ", "errorCargar=Error cargando beneficio: ",
      "listas.error=Error al cargar: "}},
    {"beneficios.detalle",
     {"encabezado=Beneficio #", "noEncontrado=No se encontró el beneficio", "errorCargar=Error cargando beneficio: "}},
    {"deducciones.lista",
     {"titulo=Deducciones", "busqueda=Buscar deducción", "agregar=Nuevo", "eliminar.titulo=Eliminar deducción",
      "eliminar.pregunta=¿Seguro que deseas eliminar esta deducción?", "eliminar.hecho=Deducción eliminada",
      "eliminar.error=Error eliminando deducción: ", "sustantivo=deducciones",
      "errorCarga=Error al cargar deducciones: ", "vacio=No hay deducciones para mostrar."}},
    {"deducciones.formulario",
     {"tituloCrear=Nueva Deducción", "tituloEditar=Editar Deducción #", "tituloConId", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "guardando=Guardando…", "segundoBoton=Cancelar", "creado=Deducción creada",
      "actualizado=Deducción actualizada", "errorCrear=Error creando deducción: ",
      "errorActualizar=Error actualizando deducción: ", "errorCargar=Error cargando deducción: ",
      "listas.error=Error al cargar: "}},
    {"deducciones.detalle",
     {"encabezado=Deducción #", "noEncontrado=No se encontró", "errorCargar=Error cargando deducción: "}},
    {"departamentos.lista",
     {"titulo=Departamentos", "busqueda=Buscar departamento", "agregar=Nuevo", "eliminar.titulo=Eliminar departamento",
      "eliminar.hecho=Departamento eliminado", "eliminar.error=Error al eliminar: ", "sustantivo=departamentos",
      "errorCarga=Error al cargar departamentos: ", "vacio=Sin departamentos"}},
    {"departamentos.formulario",
     {"tituloCrear=Nuevo Departamento", "tituloEditar=Editar Departamento", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "segundoBoton=Cancelar", "creado=Departamento creado",
      "actualizado=Departamento actualizado", "errorCrear=Error al crear: ", "errorActualizar=Error al actualizar: ",
      "errorCargar=Error cargando departamento: ", "listas.error=Error al cargar: "}},
    {"departamentos.detalle",
     {"titulo=Ver Departamento", "noEncontrado=No se encontró el departamento",
      "errorCargar=Error cargando departamento: "}},
    {"puestos.lista",
     {"titulo=Puestos", "busqueda=Buscar puesto", "agregar=Nuevo", "eliminar.titulo=Eliminar puesto",
      "eliminar.hecho=Puesto eliminado", "eliminar.error=Error al eliminar: ", "sustantivo=puestos",
      "errorCarga=Error al cargar puestos: ", "vacio=Sin puestos"}},
    {"puestos.crear",
     {"tituloCrear=Nuevo Puesto", "tituloEditar=Editar Puesto", "guardarCrear=Guardar", "guardarEditar=Guardar",
      "segundoBoton=Cancelar", "creado=Puesto creado", "actualizado=Puesto actualizado", "errorCrear=Error al crear: ",
      "errorActualizar=Error al actualizar: ", "errorCargar=Error cargando puesto: ",
      "listas.error=Error cargando departamentos: "}},
    {"puestos.editar",
     {"tituloCrear=Nuevo Puesto", "tituloEditar=Editar Puesto", "guardarCrear=Guardar", "guardarEditar=Guardar",
      "segundoBoton=Cancelar", "creado=Puesto creado", "actualizado=Puesto actualizado", "errorCrear=Error al crear: ",
      "errorActualizar=Error al actualizar: ", "errorCargar=Error cargando puesto: ",
      "listas.error=Error cargando puesto: "}},
    {"puestos.detalle",
     {"titulo=Ver Puesto", "noEncontrado=No se encontró el puesto", "errorCargar=Error cargando puesto: "}},
    {"vacaciones.lista",
     {"titulo=Vacaciones", "busqueda=Buscar vacación", "agregar=Nuevo", "eliminar.titulo=Eliminar vacación",
      "eliminar.pregunta=¿Seguro que deseas eliminar este registro?", "eliminar.hecho=Vacación eliminada",
      "eliminar.error=Error eliminando vacación: ", "sustantivo=vacaciones", "errorCarga=Error al cargar vacaciones: ",
      "vacio=No hay vacaciones para mostrar."}},
    {"vacaciones.crear",
     {"tituloCrear=Nueva Vacación", "tituloEditar=Editar Vacación #", "tituloConId", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "guardando=Guardando…", "segundoBoton=Cancelar", "creado=Vacación creada",
      "actualizado=Vacación actualizada", "errorCrear=Error creando vacación: ",
      "errorActualizar=Error actualizando vacación: ", "errorCargar=Error cargando vacación: ",
      "listas.error=Error cargando empleados: "}},
    {"vacaciones.editar",
     {"tituloCrear=Nueva Vacación", "tituloEditar=Editar Vacación #", "tituloConId", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "guardando=Guardando…", "segundoBoton=Cancelar", "creado=Vacación creada",
      "actualizado=Vacación actualizada", "errorCrear=Error creando vacación: ",
      "errorActualizar=Error actualizando vacación: ", "errorCargar=Error cargando vacación: ",
      "listas.error=Error cargando empleados: "}},
    {"vacaciones.detalle",
     {"titulo=Vacación #3", "noEncontrado=No se encontró", "errorCargar=Error cargando vacación: "}},
    {"asistencias.lista",
     {"titulo=Asistencias", "busqueda=Buscar asistencia", "agregar=Nuevo", "eliminar.titulo=Eliminar asistencia",
      "eliminar.pregunta=¿Seguro que deseas eliminar este registro?", "eliminar.hecho=Asistencia eliminada",
      "eliminar.error=Error eliminando asistencia: ", "sustantivo=asistencias",
      "errorCarga=Error al cargar asistencias: ", "vacio=No hay asistencias para mostrar."}},
    {"asistencias.crear",
     {"tituloCrear=Nueva asistencia", "tituloEditar=Editar asistencia #", "tituloConId", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "guardando=Guardando…", "segundoBoton=Cancelar", "creado=Asistencia creada",
      "actualizado=Asistencia actualizada", "errorCrear=Error creando asistencia: ",
      "errorActualizar=Error actualizando asistencia: ", "errorCargar=Error cargando asistencia: ",
      "listas.error=Error cargando empleados: "}},
    {"asistencias.editar",
     {"tituloCrear=Nueva asistencia", "tituloEditar=Editar asistencia #", "tituloConId", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "guardando=Guardando…", "segundoBoton=Cancelar", "creado=Asistencia creada",
      "actualizado=Asistencia actualizada", "errorCrear=Error creando asistencia: ",
      "errorActualizar=Error actualizando asistencia: ", "errorCargar=Error cargando asistencia: ",
      "listas.error=Error cargando empleados: "}},
    {"asistencias.detalle",
     {"encabezado=Asistencia #", "noEncontrado=No se encontró", "errorCargar=Error cargando asistencia: "}},
    {"contratos.lista",
     {"titulo=Contratos", "busqueda=Buscar contrato", "agregar=Nuevo", "eliminar.titulo=Eliminar contrato",
      "eliminar.pregunta=¿Seguro que deseas eliminar este contrato?", "eliminar.hecho=Contrato eliminado",
      "eliminar.error=Error eliminando contrato: ", "sustantivo=contratos", "errorCarga=Error al cargar contratos: ",
      "vacio=No hay contratos para mostrar."}},
    {"contratos.detalle",
     {"titulo=Contrato #3", "noEncontrado=No se encontró", "errorCargar=Error cargando contrato: "}},
    {"planillas.lista",
     {"titulo=Planillas", "busqueda=Buscar planilla", "agregar=Nuevo", "eliminar.titulo=Eliminar planilla",
      "eliminar.pregunta=¿Seguro que deseas eliminar esta planilla?", "eliminar.hecho=Planilla eliminada",
      "eliminar.error=Error eliminando planilla: ", "sustantivo=planillas", "errorCarga=Error al cargar planillas: ",
      "vacio=No hay planillas para mostrar."}},
    {"planillas.crear",
     {"tituloCrear=Nueva Planilla", "tituloEditar=Editar Planilla #", "tituloConId", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "guardando=Guardando…", "segundoBoton=Cancelar", "creado=Planilla creada",
      "actualizado=Planilla actualizada", "errorCrear=Error creando planilla: ",
      "errorActualizar=Error actualizando planilla: ", "errorCargar=Error cargando planilla: ",
      "listas.error=Error al cargar: "}},
    {"planillas.editar",
     {"tituloCrear=Nueva Planilla", "tituloEditar=Editar Planilla #", "tituloConId", "guardarCrear=Guardar",
      "guardarEditar=Guardar", "guardando=Guardando…", "segundoBoton=Cancelar", "creado=Planilla creada",
      "actualizado=Planilla actualizada", "errorCrear=Error creando planilla: ",
      "errorActualizar=Error actualizando planilla: ", "errorCargar=Error cargando planilla: ",
      "listas.error=Error al cargar: "}},
    {"planillas.detalle",
     {"titulo=Planilla #3", "noEncontrado=No se encontró", "errorCargar=Error cargando planilla: "}},
    {"monedas.lista",
     {"titulo=Monedas", "busqueda=Buscar moneda... (código o nombre)", "agregar=Nueva",
      "eliminar.titulo=Eliminar moneda", "eliminar.hecho=Moneda eliminada", "eliminar.error=Error al eliminar: ",
      "errorCarga=Error al obtener monedas: "}},
    {"monedas.formulario",
     {"tituloCrear=Nueva Moneda", "tituloEditar=Editar Moneda", "guardarCrear=Guardar", "guardarEditar=Guardar",
      "segundoBoton=Cancelar", "creado=Moneda creada", "actualizado=Moneda actualizada", "errorCrear=Error al crear: ",
      "errorActualizar=Error al actualizar: ", "errorCargar=Error al cargar: ", "listas.error=Error al cargar: "}},
    {"monedas.detalle",
     {"titulo=Ver Moneda", "errorCargar=Error al cargar: "}},
    {"impuestos.lista",
     {"titulo=Impuestos", "agregar=Nuevo Impuesto", "agregarAngosto=Nuevo", "eliminar.titulo=Confirmar eliminación",
      "eliminar.pregunta=¿Seguro que deseas eliminar este impuesto? Puede estar relacionado a productos.",
      "eliminar.hecho=Impuesto eliminado", "eliminar.error=Error al eliminar: ", "sustantivo=impuestos",
      "errorCarga=Error al obtener impuestos: "}},
    {"impuestos.formulario",
     {"tituloCrear=Nuevo Impuesto", "tituloEditar=Editar Impuesto", "guardarCrear=Guardar", "guardarEditar=Actualizar",
      "segundoBoton=Cancelar", "creado=Impuesto creado", "actualizado=Impuesto actualizado",
      "errorCrear=Error al crear impuesto: ", "errorActualizar=Error al actualizar impuesto: ",
      "errorCargar=Error al cargar impuesto: ", "listas.error=Error al cargar: "}},
    {"periodos.lista",
     {"titulo=Períodos Contables", "agregar=Nuevo", "eliminar.titulo=Eliminar período contable",
      "eliminar.pregunta=¿Seguro que deseas eliminar este período?", "eliminar.hecho=Período eliminado",
      "eliminar.error=Error al eliminar: ", "sustantivo=períodos", "errorCarga=Error al obtener períodos: "}},
    {"periodos.formulario",
     {"tituloCrear=Nuevo Período Contable", "tituloEditar=Editar Período Contable", "guardarCrear=Guardar",
      "guardarEditar=Actualizar", "segundoBoton=Volver", "creado=Período creado", "actualizado=Período actualizado",
      "errorCrear=Error al crear: ", "errorActualizar=Error al actualizar: ", "errorCargar=Error al cargar: ",
      "listas.error=Error al cargar: "}},
    {"periodos.detalle",
     {"titulo=Ver Período Contable", "errorCargar=Error al cargar: "}},
    {"asientos.lista",
     {"titulo=Asientos", "busqueda=Buscar asiento...", "agregar=Nuevo", "eliminar.titulo=Eliminar asiento",
      "eliminar.pregunta=¿Seguro que deseas eliminar este asiento?", "eliminar.hecho=Asiento eliminado",
      "eliminar.error=Error al eliminar: ", "sustantivo=asientos", "errorCarga=Error al obtener asientos: "}},
    {"asientos.detalle",
     {"titulo=Ver Asiento", "errorCargar=Error al cargar: "}},
    {"balances.lista",
     {"titulo=Balances", "agregar=Nuevo", "eliminar.titulo=Eliminar balance",
      "eliminar.pregunta=¿Seguro que deseas eliminar este balance?", "eliminar.hecho=Balance eliminado",
      "eliminar.error=Error al eliminar: ", "sustantivo=balances", "errorCarga=Error al obtener balances: "}},
    {"balances.formulario",
     {"tituloCrear=Nuevo Balance", "tituloEditar=Editar Balance", "guardarCrear=Guardar", "guardarEditar=Actualizar",
      "segundoBoton=Volver", "creado=Balance creado", "actualizado=Balance actualizado", "errorCrear=Error al crear: ",
      "errorActualizar=Error al actualizar: ", "errorCargar=Error al cargar: ", "listas.error=Error al cargar: "}},
    {"balances.detalle",
     {"titulo=Ver Balance", "errorCargar=Error al cargar: "}},
    {"cuentas.lista",
     {"titulo=Cuentas Contables", "busqueda=Buscar cuenta... (código o nombre)", "agregar=Nueva",
      "eliminar.titulo=Eliminar cuenta contable", "eliminar.hecho=Cuenta eliminada",
      "eliminar.error=Error al eliminar: ", "sustantivo=cuentas", "errorCarga=Error al obtener cuentas: "}},
    {"cuentas.detalle",
     {"titulo=Ver Cuenta Contable", "errorCargar=Error al cargar: "}},
    {"categorias.lista",
     {"titulo=Categorías", "busqueda=Buscar categoría...", "agregar=Agregar Categoría",
      "eliminar.titulo=Confirmar eliminación",
      "eliminar.pregunta=¿Seguro que deseas eliminar esta categoría? Puede estar relacionada a productos.",
      "eliminar.hecho=Categoría eliminada", "eliminar.error=Error al eliminar: ", "sustantivo=categorías",
      "errorCarga=Error al obtener categorías: "}},
    {"categorias.formulario",
     {"tituloCrear=Nueva Categoría", "tituloEditar=Editar Categoría", "guardarCrear=Guardar",
      "guardarEditar=Actualizar", "segundoBoton=Cancelar", "creado=Categoría creada",
      "actualizado=Categoría actualizada", "errorCrear=Error al crear categoría: ",
      "errorActualizar=Error al actualizar categoría: ", "errorCargar=Error al cargar categoría: ",
      "listas.error=Error al cargar: "}},
    {"marcas.lista",
     {"titulo=Marcas", "busqueda=Buscar marca...", "agregar=Agregar Marca", "eliminar.titulo=Confirmar eliminación",
      "eliminar.pregunta=¿Seguro que deseas eliminar esta marca? Puede estar relacionada a productos.",
      "eliminar.hecho=Marca eliminada", "eliminar.error=Error al eliminar: ", "sustantivo=marcas",
      "errorCarga=Error al obtener marcas: "}},
    {"marcas.formulario",
     {"tituloCrear=Nueva Marca", "tituloEditar=Editar Marca", "guardarCrear=Guardar", "guardarEditar=Actualizar",
      "segundoBoton=Cancelar", "creado=Marca creada", "actualizado=Marca actualizada",
      "errorCrear=Error al crear marca: ", "errorActualizar=Error al actualizar marca: ",
      "errorCargar=Error al cargar marca: ", "listas.error=Error al cargar: "}},
    {"unidades.lista",
     {"titulo=Unidades", "busqueda=Buscar unidad...", "agregar=Agregar Unidad", "eliminar.titulo=Confirmar eliminación",
      "eliminar.pregunta=¿Seguro que deseas eliminar esta unidad? Esta acción no se puede deshacer.",
      "eliminar.hecho=Unidad eliminada", "eliminar.error=Error al eliminar: ", "sustantivo=unidades",
      "errorCarga=Error al obtener unidades: "}},
    {"unidades.formulario",
     {"tituloCrear=Nueva Unidad", "tituloEditar=Editar Unidad", "guardarCrear=Guardar", "guardarEditar=Actualizar",
      "segundoBoton=Cancelar", "creado=Unidad creada", "actualizado=Unidad actualizada",
      "errorCrear=Error al crear unidad: ", "errorActualizar=Error al actualizar unidad: ",
      "errorCargar=Error al cargar unidad: ", "listas.error=Error al cargar: "}},
    {"actividades.lista",
     {"titulo=Actividades", "busqueda=Buscar por descripción...", "agregar=Agregar Actividad",
      "eliminar.titulo=Confirmar eliminación", "eliminar.error=Error al eliminar: ", "sustantivo=actividades",
      "errorCarga=Error al obtener actividades: "}},
    {"actividades.formulario",
     {"tituloCrear=Nueva Actividad", "tituloEditar=Editar Actividad", "guardarCrear=Guardar",
      "guardarEditar=Actualizar", "segundoBoton=Volver", "creado=Actividad creada", "actualizado=Actividad actualizada",
      "errorCrear=Error al crear: ", "errorActualizar=Error al actualizar: ", "errorCargar=Error al cargar: ",
      "listas.error=Error al cargar: "}},
    {"actividades.detalle",
     {"titulo=Detalle de Actividad", "encabezado=Actividad #", "noEncontrado=No se encontró la actividad",
      "errorCargar=Error al cargar: "}},
    {"oportunidades.lista",
     {"titulo=Prospectos", "agregar=Agregar Prospecto", "eliminar.titulo=Confirmar eliminación",
      "eliminar.error=Error al eliminar: ", "sustantivo=prospectos", "errorCarga=Error al obtener oportunidades: "}},
    {"oportunidades.crear",
     {"tituloCrear=Nueva Oportunidad", "tituloEditar=Editar Oportunidad", "guardarCrear=Guardar",
      "guardarEditar=Actualizar", "segundoBoton=Volver", "creado=Oportunidad creada",
      "actualizado=Oportunidad actualizada", "errorCrear=Error al crear: ", "errorActualizar=Error al actualizar: ",
      "errorCargar=Error al cargar: ", "listas.error=Error al cargar: "}},
    {"oportunidades.editar",
     {"tituloCrear=Nueva Oportunidad", "tituloEditar=Editar Oportunidad", "guardarCrear=Guardar",
      "guardarEditar=Actualizar", "segundoBoton=Volver", "creado=Oportunidad creada",
      "actualizado=Oportunidad actualizada", "errorCrear=Error al crear: ", "errorActualizar=Error al actualizar: ",
      "errorCargar=Error al cargar: ", "listas.error=Error al cargar: "}},
    {"oportunidades.detalle",
     {"titulo=Detalle de Oportunidad", "encabezado=Oportunidad #", "noEncontrado=No se encontró la oportunidad",
      "errorCargar=Error al cargar: "}},
    {"pedidos.lista",
     {"titulo=Pedidos", "busqueda=Buscar por estado...", "agregar=Agregar Pedido",
      "eliminar.titulo=Confirmar eliminación", "eliminar.error=Error al eliminar: ", "sustantivo=pedidos",
      "errorCarga=Error al obtener pedidos: "}},
    {"pedidos.detalle",
     {"titulo=Detalle de Pedido", "encabezado=Pedido #", "noEncontrado=No se encontró el pedido",
      "errorCargar=Error al cargar: "}},
    {"cotizaciones.lista",
     {"titulo=Cotizaciones", "busqueda=Buscar por cliente...", "agregar=Agregar Cotización",
      "eliminar.titulo=Confirmar eliminación", "eliminar.error=Error al eliminar: ", "sustantivo=cotizaciones",
      "errorCarga=Error al obtener cotizaciones: "}},
    {"cotizaciones.detalle",
     {"titulo=Detalle de Cotización", "encabezado=Cotización #", "noEncontrado=No se encontró la cotización",
      "errorCargar=Error al cargar: "}},
};

// Every member configuration whose texts come from its noun, by name.
QList<std::pair<QString, QStringList>> textosMiembros(TextosServicios& s) {
    // A fixed day, passed to the periodos and balances forms, in place of the current one: the
    // configurations are built from the same input on each run, whatever the clock says.
    const QDate hoy(2026, 3, 1);
    // The order of this list is a contract with kTextosEsperados, which is matched by position and
    // not looked up by name, so a member is added, moved or removed in both at the same place.
    // Forms that take a mode appear twice, with false as "crear" and true as "editar". The id 3
    // given to some views ends up in their title, which is why the table expects "Vacación #3".
    // Each configuration is a temporary; only the strings taken from it are returned.
    return {
        {"beneficios.lista", textosDe(beneficios_screens::lista(s.beneficios))},
        {"beneficios.formulario", textosDe(beneficios_screens::formulario(s.beneficios))},
        {"beneficios.detalle", textosDe(beneficios_screens::detalle(s.beneficios))},
        {"deducciones.lista", textosDe(deducciones_screens::lista(s.deducciones))},
        {"deducciones.formulario", textosDe(deducciones_screens::formulario(s.deducciones))},
        {"deducciones.detalle", textosDe(deducciones_screens::detalle(s.deducciones))},
        {"departamentos.lista", textosDe(departamentos_screens::lista(s.departamentos))},
        {"departamentos.formulario", textosDe(departamentos_screens::formulario(s.departamentos))},
        {"departamentos.detalle", textosDe(departamentos_screens::detalle(s.departamentos))},
        {"puestos.lista", textosDe(puestos_screens::lista(s.puestos))},
        {"puestos.crear", textosDe(puestos_screens::formulario(s.puestos, s.departamentos, false))},
        {"puestos.editar", textosDe(puestos_screens::formulario(s.puestos, s.departamentos, true))},
        {"puestos.detalle", textosDe(puestos_screens::detalle(s.puestos))},
        {"vacaciones.lista", textosDe(vacaciones_screens::lista(s.vacaciones, std::nullopt))},
        {"vacaciones.crear", textosDe(vacaciones_screens::formulario(s.vacaciones, s.empleados, false))},
        {"vacaciones.editar", textosDe(vacaciones_screens::formulario(s.vacaciones, s.empleados, true))},
        {"vacaciones.detalle", textosDe(vacaciones_screens::detalle(s.vacaciones, 3))},
        {"asistencias.lista", textosDe(asistencias_screens::lista(s.asistencias, std::nullopt))},
        {"asistencias.crear", textosDe(asistencias_screens::formulario(s.asistencias, s.empleados, false))},
        {"asistencias.editar", textosDe(asistencias_screens::formulario(s.asistencias, s.empleados, true))},
        {"asistencias.detalle", textosDe(asistencias_screens::detalle(s.asistencias))},
        {"contratos.lista", textosDe(contratos_screens::lista(s.contratos, std::nullopt))},
        {"contratos.detalle", textosDe(contratos_screens::detalle(s.contratos, 3))},
        {"planillas.lista", textosDe(planillas_screens::lista(s.planillas))},
        {"planillas.crear", textosDe(planillas_screens::formulario(s.planillas, false))},
        {"planillas.editar", textosDe(planillas_screens::formulario(s.planillas, true))},
        {"planillas.detalle", textosDe(planillas_screens::detalle(s.planillas, 3))},
        {"monedas.lista", textosDe(monedas_screens::lista(s.monedas))},
        {"monedas.formulario", textosDe(monedas_screens::formulario(s.monedas))},
        {"monedas.detalle", textosDe(monedas_screens::detalle(s.monedas))},
        {"impuestos.lista", textosDe(impuestos_screens::lista(s.impuestos))},
        {"impuestos.formulario", textosDe(impuestos_screens::formulario(s.impuestos))},
        {"periodos.lista", textosDe(periodos_screens::lista(s.periodos))},
        {"periodos.formulario", textosDe(periodos_screens::formulario(s.periodos, hoy))},
        {"periodos.detalle", textosDe(periodos_screens::detalle(s.periodos))},
        {"asientos.lista", textosDe(asientos_screens::lista(s.asientos))},
        {"asientos.detalle", textosDe(asientos_screens::detalle(s.asientos))},
        {"balances.lista", textosDe(balances_screens::lista(s.balances))},
        {"balances.formulario", textosDe(balances_screens::formulario(s.balances, hoy))},
        {"balances.detalle", textosDe(balances_screens::detalle(s.balances))},
        {"cuentas.lista", textosDe(cuentas_screens::lista(s.cuentas))},
        {"cuentas.detalle", textosDe(cuentas_screens::detalle(s.cuentas))},
        {"categorias.lista", textosDe(catalogo_maestros::categoriasLista(s.categorias))},
        {"categorias.formulario", textosDe(catalogo_maestros::categoriaForm(s.categorias))},
        {"marcas.lista", textosDe(catalogo_maestros::marcasLista(s.marcas))},
        {"marcas.formulario", textosDe(catalogo_maestros::marcaForm(s.marcas))},
        {"unidades.lista", textosDe(catalogo_maestros::unidadesLista(s.unidades))},
        {"unidades.formulario", textosDe(catalogo_maestros::unidadForm(s.unidades))},
        {"actividades.lista", textosDe(actividades_screens::lista(s.actividades))},
        {"actividades.formulario", textosDe(actividades_screens::formulario(s.actividades))},
        {"actividades.detalle", textosDe(actividades_screens::detalle(s.actividades))},
        {"oportunidades.lista", textosDe(oportunidades_screens::lista(s.oportunidades))},
        {"oportunidades.crear", textosDe(oportunidades_screens::formulario(s.oportunidades, false))},
        {"oportunidades.editar", textosDe(oportunidades_screens::formulario(s.oportunidades, true))},
        {"oportunidades.detalle", textosDe(oportunidades_screens::detalle(s.oportunidades))},
        {"pedidos.lista", textosDe(pedidos_screens::lista(s.pedidos))},
        {"pedidos.detalle", textosDe(pedidos_screens::detalle(s.pedidos))},
        {"cotizaciones.lista", textosDe(cotizaciones_screens::lista(s.cotizaciones))},
        {"cotizaciones.detalle", textosDe(cotizaciones_screens::detalle(s.cotizaciones))},
    };
}

}  // namespace

// QTest runs each private slot as a test function, apart from a few reserved names such as
// initTestCase, so a further check is added by writing another slot. Q_OBJECT is needed for this,
// as the slots are found through the meta-object.
class RecordTextosTest : public QObject {
    Q_OBJECT
private slots:
    // Each member's texts, derived from its noun and set after it, stay word for word.
    void membersKeepTheirTexts() {
        // Declared before the configurations are built and alive until the slot ends, so the
        // services outlast every use made of them here.
        TextosServicios s;
        // All configurations are built and flattened before the first comparison. From here on the
        // test works on plain strings. The list is const, so indexing it below reads the shared
        // data and doesn't detach a copy.
        const auto miembros = textosMiembros(s);
        // A failed QCOMPARE ends the slot, so the loop is reached only when both lists are equally
        // long and one index is valid for both. A member added on one side only stops the test
        // here, before any text is compared.
        QCOMPARE(miembros.size(), kTextosEsperados.size());
        // Filled by the loop and checked once after it, so a rule that alters many members shows
        // its full effect in a single run and not just the first mismatch.
        QStringList distintos;  // every difference at once, "member: text (expected)"
        // The bound comes from miembros alone, which is enough because the sizes were found equal
        // above.
        for (qsizetype i = 0; i < miembros.size(); ++i) {
            // Guards the pairing: if two members are swapped in one list, the slot ends here with
            // both names shown. Without it the texts of one member would be compared with those of
            // another, and the result would be a long run of misleading differences.
            QCOMPARE(miembros[i].first, kTextosEsperados[i].first);
            // References into the two lists, which both outlive the loop body, so no string list
            // is copied per member.
            const QStringList& hay = miembros[i].second;
            const QStringList& esperado = kTextosEsperados[i].second;
            // The two searches compare by membership, so the order of texts within a member
            // doesn't matter, although the order of the members does. This first one finds texts
            // that the configuration gives and the table lacks, and lists them without
            // parentheses.
            for (const QString& t : hay)
                if (!esperado.contains(t)) distintos << miembros[i].first + QStringLiteral(": ") + t;
            // The opposite direction, for texts the table expects and the configuration no longer
            // gives; parentheses mark them. A changed text appears in both: if
            // beneficios.formulario gave "creado=Beneficio listo", the report would hold
            // "beneficios.formulario: creado=Beneficio listo" and "beneficios.formulario:
            // (creado=Beneficio creado)". A text that was only dropped gives just the second kind
            // of line.
            for (const QString& t : esperado)
                if (!hay.contains(t)) distintos << miembros[i].first + QStringLiteral(": (") + t + QLatin1Char(')');
        }
        // The differences become the failure message, one per line. qPrintable returns a pointer
        // into a temporary that lasts until the end of the full expression, so it is used in place
        // and not stored in a variable first.
        QVERIFY2(distintos.isEmpty(), qPrintable(distintos.join(QLatin1Char('\n'))));
    }
};

VOK_TEST(RecordTextosTest)
#include "record_textos_tests.moc"
