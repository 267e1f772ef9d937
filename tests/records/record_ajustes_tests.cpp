/*
 * Checks the configurations that list, form and view screens hand to the record widgets, by
 * turning them into text and comparing it with a stored file. The test slot starts a fake backend,
 * builds the services on one HTTP client and collects a named block of lines per configuration.
 * ajustesDe writes a configuration out, and ajustesPropios drops the lines a default-built one has
 * too. Many callbacks are run on fixed samples, so the stored text depends on those samples as
 * well as on the settings. Differences are gathered and reported together, with the current text
 * written to the temporary directory.
 */
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "core/honduras_clock.h"
#include "core/http_client.h"
#include "screens/catalogo/maestros/catalogo_maestros_screens.h"
#include "screens/contabilidad/asientos_screens.h"
#include "screens/contabilidad/balances_screens.h"
#include "screens/contabilidad/cai_screens.h"
#include "screens/contabilidad/cuentas_contables_screens.h"
#include "screens/contabilidad/impuestos_screens.h"
#include "screens/contabilidad/monedas_screens.h"
#include "screens/contabilidad/periodos_contables_screens.h"
#include "screens/crm/actividades/actividades_screens.h"
#include "screens/crm/cotizaciones/cotizacion_editor_screens.h"
#include "screens/crm/cotizaciones/cotizaciones_screens.h"
#include "screens/crm/oportunidades/oportunidades_screens.h"
#include "screens/crm/pedidos/pedidos_screens.h"
#include "screens/roles/roles_lista_screen.h"
#include "screens/rrhh/asistencias/asistencias_screens.h"
#include "screens/rrhh/beneficios/beneficios_screens.h"
#include "screens/rrhh/comisiones/comisiones_screen.h"
#include "screens/rrhh/contratos/contratos_screens.h"
#include "screens/rrhh/deducciones/deducciones_screens.h"
#include "screens/rrhh/departamentos/departamentos_screens.h"
#include "screens/rrhh/empleados/empleado_form_screens.h"
#include "screens/rrhh/empleados/empleados_screen.h"
#include "screens/rrhh/planillas/planillas_screens.h"
#include "screens/rrhh/puestos/puestos_screens.h"
#include "screens/rrhh/vacaciones/vacaciones_screens.h"
#include "screens/sucursales/sucursal_form_screen.h"
#include "screens/sucursales/sucursales_screen.h"
#include "screens/usuarios/usuario_form_screen.h"
#include "screens/usuarios/usuarios_screen.h"
#include "services/actividades_service.h"
#include "services/asientos_service.h"
#include "services/asistencias_service.h"
#include "services/balances_service.h"
#include "services/beneficios_service.h"
#include "services/cai_service.h"
#include "services/categorias_service.h"
#include "services/comisiones_service.h"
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
#include "services/roles_permisos_service.h"
#include "services/sucursales_service.h"
#include "services/unidades_service.h"
#include "services/users_service.h"
#include "services/vacaciones_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

// Every setting a member's configuration gives the kit beyond its texts (the resource,
// the origin and pages of the rows, the buttons, the actions, the delete, the layout,
// the fields, the header), as "setting=value" lines: those that differ from a bare
// configuration. Callbacks show what they give for a few sample rows, replies and
// values, or "set" when they only reach the backend.

namespace {

// The rows differ on purpose in shape: the id comes as a number, as text and as 9.0, the flags as
// booleans, numbers and strings, and the employee flat, nested or null. The third row has no
// nombre at all. Editing a row changes the probed part of many expected lines, so the expected
// file has to be renewed with it.
const Json& ajustesFilas() {
    // Parsed once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for every caller.
    static const Json filas = Json::parse(R"([
        {"id": 7, "nombre": "Ana", "activo": true, "activa": 1, "es_predeterminada": "1", "empleado_id": "5",
         "empleado": {"id": 5, "nombre": "Ana", "apellido": "Paz"}, "descripcion": "Caja", "monto": 12.5,
         "fecha": "2024-05-03", "estado": "presente", "codigo": "HNL"},
        {"id": "8", "nombre": "", "activo": 0, "activa": "true", "es_predeterminada": 5, "empleado": {"id": 6}},
        {"id": 9.0, "activo": "1", "activa": false, "empleado_id": null}
    ])");
    return filas;
}

// Three shapes of reply for registroDe: the record under "data", a null "data" with the id beside
// it, and no "data" but a nested object. They tell a reader that unwraps "data" from one that
// takes the reply whole or looks under another key.
const Json& ajustesRespuestas() {
    static const Json respuestas =
        Json::parse(R"([{"data": {"id": 1}}, {"data": null, "id": 2}, {"id": 3, "actividad": {"id": 4}}])");
    return respuestas;
}

// Values a switch may be read from. The pairs 1 and "1", or true and "true", separate readers that
// would look alike on plain booleans, while 5 and null show what happens outside the usual values.
const Json& ajustesInterruptores() {
    static const Json valores = Json::parse(R"([true, false, 1, 0, "1", "0", "true", 5, null])");
    return valores;
}

QString ajustesB(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// What `f` gives for each sample, joined by " | "; a sample it refuses shows "!".
template <class F>
QString ajustesSondeo(const Json& muestras, F&& f) {
    // The result has one entry per sample, in the order of the samples, so a position in the line
    // tells which sample it came from. A callback that returns nombre and throws when it is absent
    // gives "Ana |  | !" for the three rows: text, empty text, refused.
    QStringList out;
    for (const Json& m : muestras) {
        // The try is inside the loop so that one refused sample does not hide the answers for the
        // rest. f runs before anything is appended, so a throw leaves no half-made entry.
        // Exceptions not derived from std::exception still get out.
        try {
            out << f(m);
        } catch (const std::exception&) {
            out << QStringLiteral("!");
        }
    }
    return out.join(QStringLiteral(" | "));
}

// The dash keeps a missing id apart from an id of 0, which prints as "0", and from the "!" of a
// callback that threw.
QString ajustesId(const std::optional<qint64>& id) { return id ? QString::number(*id) : QStringLiteral("-"); }

QString ajustesJson(const Json& j) { return QString::fromStdString(j.dump()); }

// Collects the "setting=value" lines in the order they are added. The overloads let the ajustesDe
// functions pass texts, flags and numbers alike.
struct AjustesLineas {
    QStringList lineas;
    // One line each: a value's line break shows as a backslash and "n".
    void add(const QString& campo, const QString& valor) {
        // The stored file is split at line breaks when it is read, so a raw break in a value would
        // become two lines there and could not match the single line made here.
        lineas << campo + QLatin1Char('=') + QString(valor).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    }
    // The value has to be a QString already: a plain string literal would pick the bool overload
    // below, because a pointer converts to bool before it converts to a class type, and the line
    // would read "1".
    void add(const char* campo, const QString& valor) { add(QString::fromLatin1(campo), valor); }
    void add(const char* campo, bool valor) { add(campo, ajustesB(valor)); }
    void add(const char* campo, int valor) { add(campo, QString::number(valor)); }
    template <class Fn>
    void set(const char* campo, const Fn& fn) {
        // Used for callbacks that are not run here. Just their presence is recorded, so a change
        // in what such a callback does leaves the line as it was.
        add(campo, fn ? QStringLiteral("set") : QStringLiteral("none"));
    }
};

// Builds one line from the title, the cell text for the sample rows and then whichever optional
// parts the column has. The optional parts are named in the text, so adding or removing an icon or
// chip callback shows up even when the cell stays the same.
QString ajustesColumna(const RowsTableModel::Column& col) {
    // A column with no cell callback still yields one empty entry per row. Calling an empty
    // std::function would throw and show as "!", which would look like a refused row.
    QString s = col.title + QStringLiteral(": ") +
                ajustesSondeo(ajustesFilas(), [&](const Json& r) { return col.cell ? col.cell(r) : QString(); });
    if (col.icon) s += QStringLiteral(" icon ") + ajustesSondeo(ajustesFilas(), col.icon);
    if (col.chip)
        s += QStringLiteral(" chip ") + ajustesSondeo(ajustesFilas(), [&](const Json& r) { return col.chip(r).name(); });
    if (col.iconColor)
        s += QStringLiteral(" iconColor ") +
             ajustesSondeo(ajustesFilas(), [&](const Json& r) { return col.iconColor(r).name(); });
    if (col.accessible) s += QStringLiteral(" accessible ") + ajustesSondeo(ajustesFilas(), col.accessible);
    // Left plus vertically centred counts as the usual case and is left out. Other alignments
    // appear as the number of their Qt flags: right and vertically centred is 2 + 128, so the line
    // ends in "alignment 130".
    if (col.alignment != (Qt::AlignLeft | Qt::AlignVCenter))
        s += QStringLiteral(" alignment ") + QString::number(int(col.alignment));
    return s;
}

// Writes out every list setting it knows, defaults included; ajustesPropios does the filtering
// afterwards. A setting added to RecordListConfig is not compared until it gets a line here.
// Optional callbacks that are probed give no line when unset, while those passed to set() give
// "none".
QStringList ajustesDe(const RecordListConfig& c) {
    AjustesLineas a;
    a.add("titulo", c.titulo);
    a.add("permiso", c.permiso);
    a.add("ruta", c.ruta);
    a.add("encabezado", c.encabezado);
    // The index is part of the setting's name, so two columns that swap places change both lines
    // even though their content is the same. The comparison in the test ignores line order and
    // would not notice otherwise.
    for (qsizetype i = 0; i < c.columnas.size(); ++i)
        a.add(QStringLiteral("columna[%1]").arg(i), ajustesColumna(c.columnas[i]));
    // A filter is shown as its label, its choices as "label:value" in braces, the initial value
    // and the key. Values go through JSON so that the number 1 and the text "1" stay distinct.
    for (qsizetype i = 0; i < c.filtros.size(); ++i) {
        const RecordListConfig::Filtro& f = c.filtros[i];
        QStringList entradas;
        for (const ChoiceField::Entry& e : f.entradas) entradas << e.label + QLatin1Char(':') + ajustesJson(e.value);
        a.add(QStringLiteral("filtro[%1]").arg(i), f.etiqueta + QStringLiteral(" {") + entradas.join(QLatin1Char(',')) +
                                                     QStringLiteral("} ") + ajustesJson(f.inicial) +
                                                     QLatin1Char(' ') + f.clave);
    }
    // Enumerations are written as their number, so inserting an enumerator before others shifts
    // the numbers in the expected file although no screen has changed.
    a.add("filas.origen", int(c.filas.origen));
    a.set("filas.listar", c.filas.listar);
    a.set("filas.listarTodo", c.filas.listarTodo);
    a.add("filas.paginas", int(c.filas.paginas));
    // A reader that accepts numbers and numeric text gives "7 | 8 | 9" here; one that takes
    // numbers alone shows a dash or "!" for the second row, depending on whether it returns
    // nothing or throws.
    if (c.filas.idDe)
        a.add("filas.idDe", ajustesSondeo(ajustesFilas(), [&](const Json& r) { return ajustesId(c.filas.idDe(r)); }));
    a.add("busqueda.hint", c.busqueda.hint);
    a.add("busqueda.conLimpiar", c.busqueda.conLimpiar);
    a.add("busqueda.espera", c.busqueda.espera);
    a.add("busqueda.alEnviar", c.busqueda.alEnviar);
    a.add("busqueda.ancho", c.busqueda.ancho);
    a.add("busqueda.anchoFiltro", c.busqueda.anchoFiltro);
    QStringList claves;
    for (const std::string& k : c.busqueda.claves) claves << QString::fromStdString(k);
    a.add("busqueda.claves", claves.join(QLatin1Char(',')));
    a.add("busqueda.recortada", c.busqueda.recortada);
    // The searched texts of a row are joined with "/", so their number and order can be read from
    // the line.
    if (c.busqueda.textos)
        a.add("busqueda.textos",
              ajustesSondeo(ajustesFilas(), [&](const Json& r) { return c.busqueda.textos(r).join(QLatin1Char('/')); }));
    // Each row gives two digits, the first for a search of "a" and the second for "7". A match on
    // nombre and id that ignores case gives "11 | 00 | 00": the first row has "Ana" and 7, the
    // others have neither.
    if (c.busqueda.coincide)
        a.add("busqueda.coincide", ajustesSondeo(ajustesFilas(), [&](const Json& r) {
                  return ajustesB(c.busqueda.coincide(r, QStringLiteral("a"))) +
                         ajustesB(c.busqueda.coincide(r, QStringLiteral("7")));
              }));
    a.add("busqueda.enPagina", c.busqueda.enPagina);
    a.add("botones.agregar", c.botones.agregar);
    a.add("botones.agregarAngosto", c.botones.agregarAngosto);
    a.add("botones.agregarVacio", c.botones.agregarVacio);
    a.add("botones.sinAgregar", c.botones.sinAgregar);
    a.add("botones.rutaNueva", c.botones.rutaNueva);
    a.add("botones.abrirEncima", c.botones.abrirEncima);
    a.add("botones.actualizar", c.botones.actualizar);
    a.add("botones.actualizarPaginaActual", c.botones.actualizarPaginaActual);
    a.add("tabla.anchoMinimo", c.tabla.anchoMinimo);
    // The widths are joined into one line, so changing one column's width reports the whole list,
    // old and new.
    QStringList anchos;
    for (int w : c.tabla.anchos) anchos << QString::number(w);
    a.add("tabla.anchos", anchos.join(QLatin1Char(',')));
    a.add("tabla.encabezadoSecundario", c.tabla.encabezadoSecundario);
    a.add("tabla.barrasVisibles", c.tabla.barrasVisibles);
    a.add("tabla.pieTotal", c.tabla.pieTotal);
    a.add("tabla.pieSimple", c.tabla.pieSimple);
    a.add("angosto.modo", int(c.angosto.modo));
    a.add("angosto.corte", c.angosto.corte);
    a.set("angosto.tarjeta", c.angosto.tarjeta);
    if (c.angosto.tituloTarjeta) a.add("angosto.tituloTarjeta", ajustesSondeo(ajustesFilas(), c.angosto.tituloTarjeta));
    a.add("angosto.tituloGrande", c.angosto.tituloGrande);
    a.add("angosto.pagerSoloTabla", c.angosto.pagerSoloTabla);
    a.add("acciones.mostrar", c.acciones.mostrar);
    a.add("acciones.ver", c.acciones.ver);
    a.add("acciones.verNecesitaPermiso", c.acciones.verNecesitaPermiso);
    a.add("acciones.editarDeshabilitado", c.acciones.editarDeshabilitado);
    a.add("acciones.ausentes", c.acciones.ausentes);
    a.add("acciones.iconos", c.acciones.iconos);
    a.add("acciones.colores", c.acciones.colores);
    // The five texts are joined with spaces and an empty one still leaves its separator, so a
    // missing permission does not look like a missing short name.
    for (qsizetype i = 0; i < c.acciones.porRuta.size(); ++i) {
        const RecordListConfig::AccionRuta& r = c.acciones.porRuta[i];
        a.add(QStringLiteral("acciones.porRuta[%1]").arg(i),
              QStringList{r.nombre, r.icono, r.sufijo, r.permiso, r.corto}.join(QLatin1Char(' ')));
    }
    // Deleting is noted as set or not, without calling it; the texts around it are compared in
    // full below.
    a.set("eliminar.enviar", c.eliminar.enviar);
    a.add("eliminar.titulo", c.eliminar.titulo);
    a.add("eliminar.pregunta", c.eliminar.pregunta);
    if (c.eliminar.preguntaDe) a.add("eliminar.preguntaDe", ajustesSondeo(ajustesFilas(), c.eliminar.preguntaDe));
    a.add("eliminar.hecho", c.eliminar.hecho);
    a.add("eliminar.neutral", c.eliminar.neutral);
    a.add("eliminar.error", c.eliminar.error);
    a.add("eliminar.recargarPaginaActual", c.eliminar.recargarPaginaActual);
    a.add("filtroEmpleado.id", ajustesId(c.filtroEmpleado.id));
    // The rows give this reader a flat empleado_id, then just a nested empleado, then a null. One
    // that tries the flat id first, accepts text and falls back to the nested object gives "5 | 6
    // | -".
    if (c.filtroEmpleado.de)
        a.add("filtroEmpleado.de",
              ajustesSondeo(ajustesFilas(), [&](const Json& r) { return ajustesId(c.filtroEmpleado.de(r)); }));
    if (c.filtroEmpleado.etiqueta)
        a.add("filtroEmpleado.etiqueta", ajustesSondeo(ajustesFilas(), c.filtroEmpleado.etiqueta));
    a.add("filtroEmpleado.filtraFilas", c.filtroEmpleado.filtraFilas);
    a.add("textos.sustantivo", c.textos.sustantivo);
    a.add("textos.errorCarga", c.textos.errorCarga);
    // The error text comes from a callback, so it is run on a fixed exception; the line shows how
    // "fallo" is worded or replaced for the user.
    if (c.textos.error)
        a.add("textos.error", c.textos.error(std::runtime_error("fallo")));
    a.add("textos.vacio", c.textos.vacio);
    a.add("textos.vacioTarjetas", c.textos.vacioTarjetas);
    a.add("textos.vacioEnTarjeta", c.textos.vacioEnTarjeta);
    return a.lineas;
}

// Packs a whole form field into one line: key, kind number and label come first without names,
// then the settings that differ from a plain field. A required field with key nombre, kind 0 and
// label Nombre reads "nombre 0 Nombre requerido=1", provided fields are not required by default.
QString ajustesCampo(const RecordField& f) {
    // A plain field of the same kind, key and label supplies the defaults, so they are taken from
    // RecordField itself and need no copy here.
    const RecordField base{f.kind, f.clave, f.etiqueta};
    QStringList s{QString::fromStdString(f.clave), QString::number(int(f.kind)), f.etiqueta};
    // The three helpers append to s and differ in what counts as worth showing: texto and bandera
    // compare with a default, while puesto writes the bare name of a callback that is there but is
    // not run.
    auto texto = [&s](const char* nombre, const QString& valor, const QString& omision) {
        if (valor != omision) s << QString::fromLatin1(nombre) + QLatin1Char('=') + valor;
    };
    auto bandera = [&s](const char* nombre, bool valor, bool omision) {
        if (valor != omision) s << QString::fromLatin1(nombre) + QLatin1Char('=') + ajustesB(valor);
    };
    auto puesto = [&s](const char* nombre, bool valor) {
        if (valor) s << QString::fromLatin1(nombre);
    };
    bandera("requerido", f.requerido, base.requerido);
    texto("lineas", QString::number(f.lineas), QString::number(base.lineas));
    texto("invalido", f.invalido, base.invalido);
    puesto("rango", static_cast<bool>(f.rango));
    // Here and for the other texts compared with QString(), both null and empty count as not
    // given, since Qt treats the two as equal.
    texto("opciones", f.opciones.join(QLatin1Char(',')), QString());
    bandera("inicial", f.inicial, base.inicial);
    // Takes the switch samples rather than the rows, because this callback gets a single value. A
    // reader that accepts true, 1 and "1" alone gives "1 | 0 | 1 | 0 | 1 | 0 | 0 | 0 | 0".
    if (f.leerSwitch)
        s << QStringLiteral("leerSwitch=") +
                 ajustesSondeo(ajustesInterruptores(), [&](const Json& v) { return ajustesB(f.leerSwitch(v)); });
    texto("nota", f.nota, QString());
    puesto("validar", static_cast<bool>(f.validar));
    bandera("pareja", f.pareja, base.pareja);
    // An unset QDate turns into an empty string, so a field without a limit writes nothing. A
    // limit worked out from today's date stays the same between runs only while the day is fixed.
    texto("fechaMinima", f.fechaMinima.toString(Qt::ISODate), QString());
    texto("fechaMaxima", f.fechaMaxima.toString(Qt::ISODate), QString());
    bandera("fechaSoloVacia", f.fechaSoloVacia, base.fechaSoloVacia);
    texto("textoInicial", f.textoInicial, QString());
    texto("siFalta", f.siFalta, QString());
    // Unlike leerSwitch, this one receives a whole record, so it is probed with the sample rows.
    if (f.leerTexto) s << QStringLiteral("leerTexto=") + ajustesSondeo(ajustesFilas(), f.leerTexto);
    texto("botonFecha", f.botonFecha, QString());
    texto("marcador", f.marcador, QString());
    texto("aniosRango", QString::number(f.aniosRango), QString::number(base.aniosRango));
    texto("abreEn", QString::fromStdString(f.abreEn), QString());
    texto("eleccionRequerida", f.eleccionRequerida, QString());
    // Compared by hour and minute, so a difference in seconds alone is not seen.
    texto("horaInicial", f.horaInicial.toString(QStringLiteral("HH:mm")), base.horaInicial.toString(QStringLiteral("HH:mm")));
    bandera("soloLectura", f.soloLectura, base.soloLectura);
    puesto("validarCon", static_cast<bool>(f.validarCon));
    return s.join(QLatin1Char(' '));
}

// Covers the form configuration: fields, loading, saving, buttons and texts. The callbacks that
// load or save are recorded by presence; registroDe and the error text work on data alone and are
// run.
QStringList ajustesDe(const RecordFormConfig& c) {
    AjustesLineas a;
    // The position goes into the name, so moving a field within the form counts as a change.
    for (qsizetype i = 0; i < c.campos.size(); ++i) a.add(QStringLiteral("campo[%1]").arg(i), ajustesCampo(c.campos[i]));
    a.add("anchoPareja", c.anchoPareja);
    a.add("dosColumnasDesde", c.dosColumnasDesde);
    a.add("rutaLista", c.rutaLista);
    a.add("volverAtras", c.volverAtras);
    a.set("obtener", c.obtener);
    a.set("obtenerUnico", c.obtenerUnico);
    // Shows which part of each sample reply the form takes as its record. For the first reply, a
    // form that unwraps "data" shows the inner object with id 1, and one that does not shows the
    // whole reply.
    if (c.registroDe)
        a.add("registroDe", ajustesSondeo(ajustesRespuestas(), [&](const Json& r) { return ajustesJson(c.registroDe(r)); }));
    a.add("envoltorio", QString::fromStdString(c.envoltorio));
    a.add("errorCargar", c.errorCargar);
    a.add("volverSiFallaCarga", c.volverSiFallaCarga);
    a.add("cargaPantallaCompleta", c.cargaPantallaCompleta);
    // Today's date as the form received it, in ISO form, or empty when none was given. This is one
    // of the lines that depend on the fixed day used in ajustesMiembros.
    a.add("hoy", c.hoy.toString(Qt::ISODate));
    a.set("listas.leer", c.listas.leer);
    a.add("listas.cuando", int(c.listas.cuando));
    a.add("listas.error", c.listas.error);
    a.set("guardado.precheck", c.guardado.precheck);
    a.set("guardado.crear", c.guardado.crear);
    a.set("guardado.actualizar", c.guardado.actualizar);
    a.add("guardado.ocupado", c.guardado.ocupado);
    a.add("guardado.vaALista", c.guardado.vaALista);
    a.add("guardado.recargaYSeQueda", c.guardado.recargaYSeQueda);
    a.set("guardado.multipart.partes", c.guardado.multipart.partes);
    a.set("guardado.multipart.enviar", c.guardado.multipart.enviar);
    a.add("botones.flecha", int(c.botones.flecha));
    a.add("botones.segundoDeshabilitado", c.botones.segundoDeshabilitado);
    a.add("botones.estiloSegundo", c.botones.estiloSegundo);
    a.add("botones.iconoGuardar", c.botones.iconoGuardar);
    a.add("botones.sinSegundo", c.botones.sinSegundo);
    a.add("textos.tituloCrear", c.textos.tituloCrear);
    a.add("textos.tituloEditar", c.textos.tituloEditar);
    a.add("textos.tituloConId", c.textos.tituloConId);
    a.add("textos.guardarCrear", c.textos.guardarCrear);
    a.add("textos.guardarEditar", c.textos.guardarEditar);
    a.add("textos.guardando", c.textos.guardando);
    a.add("textos.segundoBoton", c.textos.segundoBoton);
    a.add("textos.creado", c.textos.creado);
    a.add("textos.actualizado", c.textos.actualizado);
    a.add("textos.exitoNeutral", c.textos.exitoNeutral);
    a.add("textos.exitoNeutralEditar", c.textos.exitoNeutralEditar);
    a.add("textos.exitoNeutralCrear", c.textos.exitoNeutralCrear);
    a.add("textos.errorCrear", c.textos.errorCrear);
    a.add("textos.errorActualizar", c.textos.errorActualizar);
    // The callback also gets the name of the operation, so the line shows whether and how that
    // name is combined with the message.
    if (c.textos.error)
        a.add("textos.error", c.textos.error(std::runtime_error("fallo"), QStringLiteral("Operación")));
    return a.lineas;
}

// Covers the detail view. Its rows are run on the sample records as table columns are, so a
// changed date or amount format shows here even when the label is the same.
QStringList ajustesDe(const RecordViewConfig& c) {
    AjustesLineas a;
    a.add("cabecera", int(c.cabecera));
    a.add("titulo", c.titulo);
    a.add("encabezado", c.encabezado);
    a.add("encabezadoPuntos", QString::number(c.encabezadoPuntos));
    a.add("encabezadoDeRuta", c.encabezadoDeRuta);
    a.add("noEncontrado", c.noEncontrado);
    a.add("errorCargar", c.errorCargar);
    a.add("rutaLista", c.rutaLista);
    a.add("volverAtras", c.volverAtras);
    a.add("envoltorio", QString::fromStdString(c.envoltorio));
    // The value callback is run without a check for being set, so a row that has none shows "!"
    // for each sample.
    for (qsizetype i = 0; i < c.filas.size(); ++i)
        a.add(QStringLiteral("fila[%1]").arg(i),
              c.filas[i].etiqueta + QStringLiteral(": ") + ajustesSondeo(ajustesFilas(), c.filas[i].valor));
    a.add("filasEnNegrita", c.filasEnNegrita);
    a.set("extra", c.extra);
    a.set("debajo", c.debajo);
    for (qsizetype i = 0; i < c.accionesTitulo.size(); ++i)
        a.add(QStringLiteral("accionesTitulo[%1]").arg(i), c.accionesTitulo[i].icono + QLatin1Char(' ') +
                                                            c.accionesTitulo[i].nombre);
    a.set("obtener", c.obtener);
    a.add("anchoEtiqueta", c.anchoEtiqueta);
    a.add("dosPuntos", c.dosPuntos);
    a.add("sinEncabezado", c.sinEncabezado);
    if (c.registroDe)
        a.add("registroDe", ajustesSondeo(ajustesRespuestas(), [&](const Json& r) { return ajustesJson(c.registroDe(r)); }));
    a.add("volverSiFallaCarga", c.volverSiFallaCarga);
    a.add("cargaPantallaCompleta", c.cargaPantallaCompleta);
    a.add("estiloVolver", c.estiloVolver);
    if (c.encabezadoDe) a.add("encabezadoDe", ajustesSondeo(ajustesFilas(), c.encabezadoDe));
    a.add("sinVolver", c.sinVolver);
    a.add("anchoTarjeta", c.anchoTarjeta);
    a.add("textoFallo", c.textoFallo);
    a.add("sinTarjeta", c.sinTarjeta);
    return a.lineas;
}

// The lines of `c` a bare configuration of its kind does not have, in order.
template <class Config>
QStringList ajustesPropios(const Config& c) {
    // A default-built configuration goes through the same ajustesDe overload, so both sides are
    // written alike. A new kind of configuration needs its own overload declared above this
    // template.
    const QStringList base = ajustesDe(Config{});
    QStringList out;
    // Whole lines are compared, name and value together. If the bare list has
    // "botones.abrirEncima=0", a list that leaves it alone adds nothing and one that turns it on
    // adds "botones.abrirEncima=1". Columns, filters and fields carry their index, so they are
    // told apart too.
    for (const QString& l : ajustesDe(c))
        if (!base.contains(l)) out << l;
    return out;
}

// The services of the members, on the fake backend: the forms built inside their
// screens read their lists and records from it while they are looked at.
struct AjustesServicios {
    // Declared before http so that it is destroyed after it: the client goes first while the
    // backend it points to still exists.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    explicit AjustesServicios() {
        // The backend has to be running before its address is asked for. That is why http is a
        // pointer filled in here and not a member built before the constructor body.
        backend.start();
        http = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
    }
};

// One instance of each service, all built on the same client. The struct is filled from the client
// alone and the default initialisers do the rest. It keeps a reference, so the client must outlive
// it.
struct AjustesMiembros {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // services below read this reference while being built.
    HttpClient& http;
    ActividadesService actividades{http};
    AsientosService asientos{http};
    AsistenciasService asistencias{http};
    BalancesService balances{http};
    BeneficiosService beneficios{http};
    CaiService cai{http};
    CategoriasService categorias{http};
    ComisionesService comisiones{http};
    ContratosService contratos{http};
    CotizacionesService cotizaciones{http};
    CuentasContablesService cuentas{http};
    DeduccionesService deducciones{http};
    DepartamentosService departamentos{http};
    EmpleadosService empleados{http};
    ImpuestosService impuestos{http};
    MarcasService marcas{http};
    MonedasService monedas{http};
    OportunidadesService oportunidades{http};
    PedidosService pedidos{http};
    PeriodosContablesService periodos{http};
    PlanillasService planillas{http};
    PuestosService puestos{http};
    RolesPermisosService roles{http};
    SucursalesService sucursales{http};
    UnidadesService unidades{http};
    UsersService users{http};
    VacacionesService vacaciones{http};
};

// A form built inside its screen: the configuration the screen holds once built.
template <class Screen, class... Args>
QStringList ajustesDeFormulario(Args&&... args) {
    // Some forms are configured inside the screen's constructor, so the real screen is built to
    // get at config(). The arguments are the constructor's own, forwarded unchanged.
    auto screen = std::make_unique<Screen>(std::forward<Args>(args)...);
    // The lines are taken as text while the screen still exists, so nothing in the result refers
    // to it once it is gone.
    QStringList out = ajustesPropios(screen->config());
    screen.reset();
    // Objects released with deleteLater() wait for the event loop, which does not run inside a
    // test slot. Sending those events here destroys them now, while the services they may use are
    // still there, and before the next screen is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
}

// Lists every configuration under test with the name used as its header in the expected file.
// Functions that depend on a create/edit flag or on an employee appear once per case, because
// their settings may differ. A new screen is covered by adding a line here and its block in the
// file.
QList<std::pair<QString, QStringList>> ajustesMiembros(AjustesMiembros& s) {
    // The same day the test pins in HondurasClock. Dates worked out from either end up in the
    // expected lines, so the two have to be changed together.
    const QDate hoy(2026, 3, 1);
    // Makes a fresh object per call, so the create and edit forms of an employee do not share
    // state.
    const auto extra = [] { return std::make_shared<empleados_screens::EmpleadoFormExtra>(); };
    // Names must be unique: the test removes a name from the expected map once it is matched, so a
    // second use would be reported as not in the expected file. The entries of a braced list are
    // evaluated from first to last, so the screens are built and destroyed one at a time.
    return {
        {"beneficios.lista", ajustesPropios(beneficios_screens::lista(s.beneficios))},
        {"beneficios.formulario", ajustesPropios(beneficios_screens::formulario(s.beneficios))},
        {"beneficios.detalle", ajustesPropios(beneficios_screens::detalle(s.beneficios))},
        {"deducciones.lista", ajustesPropios(deducciones_screens::lista(s.deducciones))},
        {"deducciones.formulario", ajustesPropios(deducciones_screens::formulario(s.deducciones))},
        {"deducciones.detalle", ajustesPropios(deducciones_screens::detalle(s.deducciones))},
        {"departamentos.lista", ajustesPropios(departamentos_screens::lista(s.departamentos))},
        {"departamentos.formulario", ajustesPropios(departamentos_screens::formulario(s.departamentos))},
        {"departamentos.detalle", ajustesPropios(departamentos_screens::detalle(s.departamentos))},
        {"puestos.lista", ajustesPropios(puestos_screens::lista(s.puestos))},
        {"puestos.crear", ajustesPropios(puestos_screens::formulario(s.puestos, s.departamentos, false))},
        {"puestos.editar", ajustesPropios(puestos_screens::formulario(s.puestos, s.departamentos, true))},
        {"puestos.detalle", ajustesPropios(puestos_screens::detalle(s.puestos))},
        {"vacaciones.lista", ajustesPropios(vacaciones_screens::lista(s.vacaciones, std::nullopt))},
        {"vacaciones.listaDeEmpleado", ajustesPropios(vacaciones_screens::lista(s.vacaciones, 5))},
        {"vacaciones.crear", ajustesPropios(vacaciones_screens::formulario(s.vacaciones, s.empleados, false))},
        {"vacaciones.editar", ajustesPropios(vacaciones_screens::formulario(s.vacaciones, s.empleados, true))},
        {"vacaciones.detalle", ajustesPropios(vacaciones_screens::detalle(s.vacaciones, 3))},
        {"asistencias.lista", ajustesPropios(asistencias_screens::lista(s.asistencias, std::nullopt))},
        {"asistencias.listaDeEmpleado", ajustesPropios(asistencias_screens::lista(s.asistencias, 5))},
        {"asistencias.crear", ajustesPropios(asistencias_screens::formulario(s.asistencias, s.empleados, false))},
        {"asistencias.editar", ajustesPropios(asistencias_screens::formulario(s.asistencias, s.empleados, true))},
        {"asistencias.detalle", ajustesPropios(asistencias_screens::detalle(s.asistencias))},
        {"contratos.lista", ajustesPropios(contratos_screens::lista(s.contratos, std::nullopt))},
        {"contratos.listaDeEmpleado", ajustesPropios(contratos_screens::lista(s.contratos, 5))},
        {"contratos.crear", ajustesDeFormulario<CrearContratoScreen>(s.contratos, s.empleados, s.puestos, s.monedas,
                                                                     std::optional<qint64>(5))},
        {"contratos.editar",
         ajustesDeFormulario<EditarContratoScreen>(s.contratos, s.empleados, s.puestos, s.monedas, qint64(3))},
        {"contratos.detalle", ajustesPropios(contratos_screens::detalle(s.contratos, 3))},
        {"planillas.lista", ajustesPropios(planillas_screens::lista(s.planillas))},
        {"planillas.crear", ajustesPropios(planillas_screens::formulario(s.planillas, false))},
        {"planillas.editar", ajustesPropios(planillas_screens::formulario(s.planillas, true))},
        {"planillas.detalle", ajustesPropios(planillas_screens::detalle(s.planillas, 3))},
        {"comisiones.lista", ajustesPropios(comisiones_screen::lista(s.comisiones, std::nullopt))},
        {"comisiones.listaDeEmpleado", ajustesPropios(comisiones_screen::lista(s.comisiones, 5))},
        {"empleados.lista", ajustesPropios(empleados_screens::lista(s.empleados, QStringLiteral("all")))},
        {"empleados.crear", ajustesPropios(empleados_screens::formularioEmpleado(s.empleados, std::nullopt, extra()))},
        {"empleados.editar", ajustesPropios(empleados_screens::formularioEmpleado(s.empleados, 3, extra()))},
        {"monedas.lista", ajustesPropios(monedas_screens::lista(s.monedas))},
        {"monedas.formulario", ajustesPropios(monedas_screens::formulario(s.monedas))},
        {"monedas.detalle", ajustesPropios(monedas_screens::detalle(s.monedas))},
        {"impuestos.lista", ajustesPropios(impuestos_screens::lista(s.impuestos))},
        {"impuestos.formulario", ajustesPropios(impuestos_screens::formulario(s.impuestos))},
        {"periodos.lista", ajustesPropios(periodos_screens::lista(s.periodos))},
        {"periodos.formulario", ajustesPropios(periodos_screens::formulario(s.periodos, hoy))},
        {"periodos.detalle", ajustesPropios(periodos_screens::detalle(s.periodos))},
        {"asientos.lista", ajustesPropios(asientos_screens::lista(s.asientos))},
        {"asientos.crear", ajustesDeFormulario<CrearAsientoScreen>(s.asientos, s.cuentas, hoy)},
        {"asientos.editar", ajustesDeFormulario<EditarAsientoScreen>(s.asientos, s.cuentas, qint64(3))},
        {"asientos.detalle", ajustesPropios(asientos_screens::detalle(s.asientos))},
        {"balances.lista", ajustesPropios(balances_screens::lista(s.balances))},
        {"balances.formulario", ajustesPropios(balances_screens::formulario(s.balances, hoy))},
        {"balances.detalle", ajustesPropios(balances_screens::detalle(s.balances))},
        {"cuentas.lista", ajustesPropios(cuentas_screens::lista(s.cuentas))},
        {"cuentas.crear", ajustesDeFormulario<CrearCuentaContableScreen>(s.cuentas, s.monedas)},
        {"cuentas.editar", ajustesDeFormulario<EditarCuentaContableScreen>(s.cuentas, s.monedas, qint64(3))},
        {"cuentas.detalle", ajustesPropios(cuentas_screens::detalle(s.cuentas))},
        {"cai.lista", ajustesPropios(cai_screens::lista(s.cai))},
        {"cai.crear", ajustesPropios(cai_screens::formulario(s.cai, s.sucursales, hoy, false))},
        {"cai.editar", ajustesPropios(cai_screens::formulario(s.cai, s.sucursales, hoy, true))},
        {"cai.detalle", ajustesPropios(cai_screens::detalle(s.cai))},
        {"categorias.lista", ajustesPropios(catalogo_maestros::categoriasLista(s.categorias))},
        {"categorias.formulario", ajustesPropios(catalogo_maestros::categoriaForm(s.categorias))},
        {"marcas.lista", ajustesPropios(catalogo_maestros::marcasLista(s.marcas))},
        {"marcas.formulario", ajustesPropios(catalogo_maestros::marcaForm(s.marcas))},
        {"unidades.lista", ajustesPropios(catalogo_maestros::unidadesLista(s.unidades))},
        {"unidades.formulario", ajustesPropios(catalogo_maestros::unidadForm(s.unidades))},
        {"actividades.lista", ajustesPropios(actividades_screens::lista(s.actividades))},
        {"actividades.formulario", ajustesPropios(actividades_screens::formulario(s.actividades))},
        {"actividades.detalle", ajustesPropios(actividades_screens::detalle(s.actividades))},
        {"oportunidades.lista", ajustesPropios(oportunidades_screens::lista(s.oportunidades))},
        {"oportunidades.crear", ajustesPropios(oportunidades_screens::formulario(s.oportunidades, false))},
        {"oportunidades.editar", ajustesPropios(oportunidades_screens::formulario(s.oportunidades, true))},
        {"oportunidades.detalle", ajustesPropios(oportunidades_screens::detalle(s.oportunidades))},
        {"pedidos.lista", ajustesPropios(pedidos_screens::lista(s.pedidos))},
        {"pedidos.crear", ajustesDeFormulario<CrearPedidosScreen>(s.pedidos)},
        {"pedidos.editar", ajustesDeFormulario<EditarPedidosScreen>(s.pedidos, qint64(3))},
        {"pedidos.detalle", ajustesPropios(pedidos_screens::detalle(s.pedidos))},
        {"cotizaciones.lista", ajustesPropios(cotizaciones_screens::lista(s.cotizaciones))},
        {"cotizaciones.crear", ajustesDeFormulario<CrearCotizacionesScreen>(s.cotizaciones)},
        {"cotizaciones.editar", ajustesDeFormulario<EditarCotizacionesScreen>(s.cotizaciones, qint64(3))},
        {"cotizaciones.detalle", ajustesPropios(cotizaciones_screens::detalle(s.cotizaciones))},
        {"usuarios.lista", ajustesPropios(usuarios_screens::lista(s.users))},
        {"usuarios.crear", ajustesDeFormulario<UsuarioFormScreen>(s.users, std::optional<qint64>())},
        {"usuarios.editar", ajustesDeFormulario<UsuarioFormScreen>(s.users, std::optional<qint64>(3))},
        {"roles.lista", ajustesPropios(roles_screens::roles(s.roles))},
        {"permisos.lista", ajustesPropios(roles_screens::permisos(s.roles))},
        {"sucursales.lista", ajustesPropios(sucursales_screens::lista(s.sucursales))},
        {"sucursales.crear", ajustesPropios(sucursales_screens::formulario(s.sucursales, false, std::make_shared<Json>()))},
        {"sucursales.editar", ajustesPropios(sucursales_screens::formulario(s.sucursales, true, std::make_shared<Json>()))},
    };
}

// The path hangs from the source directory, not from the working directory, so the test can be
// started from anywhere. With VOK_SOURCE_DIR unset it begins at /tests, which the failure message
// then shows.
QString ajustesEsperadosRuta() {
    return qEnvironmentVariable("VOK_SOURCE_DIR") + QStringLiteral("/tests/records/record_ajustes_esperados.txt");
}

// The expected lines: "[member]" then its lines, as in record_ajustes_esperados.txt; none
// when the file cannot be read.
std::optional<QList<std::pair<QString, QStringList>>> ajustesEsperados() {
    QFile file(ajustesEsperadosRuta());
    // Text mode drops the "\r" of Windows line ends; left in place, it would stick to each line
    // and none would match. An unreadable file gives nullopt, while an empty one gives an empty
    // list, which the test reports member by member.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    QList<std::pair<QString, QStringList>> out;
    // Lines are kept exactly as they are, without trimming. Some end in a space, such as a column
    // whose last sample is empty, so an editor that strips trailing spaces from the file makes
    // them differ.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Setting lines begin with the setting's name, so "columna[0]=..." is not taken for a
        // header. "[roles.lista]" has 13 characters, and the 11 after the bracket are the name.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            out.append({line.mid(1, line.size() - 2), {}});
        else if (!line.isEmpty() && !out.isEmpty())
            out.last().second << line;
    }
    return out;
}

// The reverse of ajustesEsperados: reading this text back gives the same names and lines. The file
// it produces therefore has the form of the expected one and can be compared with it directly.
QString ajustesTexto(const QList<std::pair<QString, QStringList>>& miembros) {
    QString out;
    for (const auto& [nombre, lineas] : miembros) {
        out += QLatin1Char('[') + nombre + QStringLiteral("]\n");
        for (const QString& l : lineas) out += l + QLatin1Char('\n');
    }
    return out;
}

}  // namespace

// Qt Test runs each private slot as a test, so a helper added under that label would be run as one
// too.
class RecordAjustesTest : public QObject {
    Q_OBJECT
private slots:
    // Each member's settings, wherever they are given (its own function, a family's
    // preset, the record's resource), stay as they are.
    void membersKeepTheirSettings() {
        // Comes first so that the clock is fixed before a service or screen is built and, being
        // destroyed last, outlives them.
        const HondurasClock::Pinned pinned(QDate(2026, 3, 1), QTime(10, 0));
        AjustesServicios servicios;
        // Declared after servicios and so destroyed before it, which keeps the client alive for as
        // long as the services refer to it.
        AjustesMiembros s{*servicios.http};
        const auto miembros = ajustesMiembros(s);
        // A missing file ends the test at the check below, before anything is compared or written
        // out. The check must also come before leidos is dereferenced.
        const auto leidos = ajustesEsperados();
        // The file is found through VOK_SOURCE_DIR, which ctest sets.
        QVERIFY2(leidos, qPrintable(QStringLiteral("cannot read ") + ajustesEsperadosRuta()));
        // Members are matched by name, so that one added or gone is told alone.
        QMap<QString, QStringList> esperados;
        for (const auto& [nombre, lineas] : *leidos) esperados.insert(nombre, lineas);
        QStringList distintos;  // every difference at once, "member: line (expected)"
        for (const auto& [nombre, hay] : miembros) {
            const auto it = esperados.constFind(nombre);
            if (it == esperados.constEnd()) {
                distintos << nombre + QStringLiteral(": not in the expected file");
                continue;
            }
            // Both directions are needed. A changed value gives two entries: if a width goes from
            // 800 to 900, the line with 900 is listed as it is and the one with 800 in
            // parentheses. A setting that returns to its default gives the parenthesised entry
            // alone.
            for (const QString& l : hay)
                if (!it->contains(l)) distintos << nombre + QStringLiteral(": ") + l;
            for (const QString& l : *it)
                if (!hay.contains(l)) distintos << nombre + QStringLiteral(": (") + l + QLatin1Char(')');
            // Done after both loops, since it still points into the map until then. What stays in
            // the map at the end is the members that are expected but no longer given.
            esperados.erase(it);
        }
        // The map is sorted by name, so these come out alphabetically and not in the order of the
        // file.
        for (const QString& nombre : esperados.keys()) distintos << nombre + QStringLiteral(": expected, not given");
        if (!distintos.isEmpty()) {
            // What the members give now, to compare with the expected file as a whole.
            QFile actual(QDir::temp().filePath(QStringLiteral("record_ajustes_actuales.txt")));
            // Replaces the text left by an earlier failing run. Written without text mode, so line
            // breaks stay "\n" on every platform; ajustesEsperados reads either kind.
            if (actual.open(QIODevice::WriteOnly | QIODevice::Truncate)) actual.write(ajustesTexto(miembros).toUtf8());
            distintos.prepend(QStringLiteral("now: ") + actual.fileName());
        }
        // Delivers what the screens left in the event queue while the services and the backend
        // still exist. It has to come before the check, because QVERIFY2 returns from the slot
        // when it fails.
        QCoreApplication::processEvents();
        QVERIFY2(distintos.isEmpty(), qPrintable(distintos.join(QLatin1Char('\n'))));
    }
};

// The moc output included next is needed because a Q_OBJECT class is defined in a .cpp file, and
// it has to follow the class, whose full definition it uses.
VOK_TEST(RecordAjustesTest)
#include "record_ajustes_tests.moc"
