/*
 * Turns a record's noun and family into ready settings for the list, form and view screens. Each
 * aplicar() overload first writes what it derives from the noun, then branches on the family to
 * add, extend or replace texts, so the order of assignments inside a branch matters. The payroll
 * helpers in the unnamed namespace serve two families: payroll takes their texts as they are, and
 * the organisation branch calls them and then overwrites some. Nothing is stored here: the result
 * lives in the configuration passed in, and what the caller assigns afterwards wins.
 */
#include "widgets/records/record_familias.h"

#include <QStringList>

#include "models/json_readers.h"
#include "widgets/records/accounting_frame.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

namespace {

// Only the first letter changes: "período contable" gives "Período contable", and capitals further
// on are kept. Capitalising each word is left to titulo().
QString familiasMayuscula(const QString& palabra) {
    return palabra.isEmpty() ? palabra : palabra.left(1).toUpper() + palabra.mid(1);
}

// The payroll's texts of a list, which the organisation's lists reword in part.
void familiasListaNomina(RecordListConfig& c, const RecordNombre& n) {
    c.busqueda.hint = QStringLiteral("Buscar ") + n.singular;
    c.textos.errorCarga = QStringLiteral("Error al cargar ") + n.plural + QStringLiteral(": ");
    c.textos.vacio = QStringLiteral("No hay ") + n.plural + QStringLiteral(" para mostrar.");
    c.eliminar.error = QStringLiteral("Error eliminando ") + n.singular + QStringLiteral(": ");
    c.filas.origen = RecordListConfig::Origen::Local;
    c.botones.agregar = QStringLiteral("Nuevo");
    c.acciones.ver = true;
}

// The organisation's form calls this too and then replaces the create and update failures, keeping
// "Guardar" and the load failure.
void familiasFormularioNomina(RecordFormConfig& c, const RecordNombre& n) {
    c.textos.guardarEditar = QStringLiteral("Guardar");
    c.textos.errorCrear = QStringLiteral("Error creando ") + n.singular + QStringLiteral(": ");
    c.textos.errorActualizar = QStringLiteral("Error actualizando ") + n.singular + QStringLiteral(": ");
    c.errorCargar = QStringLiteral("Error cargando ") + n.singular + QStringLiteral(": ");
}

// Serves the payroll branch and, whatever the family, the overload that takes an id.
void familiasVistaNomina(RecordViewConfig& c, const RecordNombre& n) {
    c.noEncontrado = QStringLiteral("No se encontró");
    c.errorCargar = QStringLiteral("Error cargando ") + n.singular + QStringLiteral(": ");
    c.volverAtras = true;
    c.filasEnNegrita = false;
}

}  // namespace

QString RecordNombre::mayuscula() const { return familiasMayuscula(singular); }

// Two blanks in a row split into an empty piece, which passes through unchanged, so join() gives
// back the same spacing.
QString RecordNombre::titulo() const {
    QStringList palabras = (completo.isEmpty() ? singular : completo).split(QLatin1Char(' '));
    for (QString& p : palabras) p = familiasMayuscula(p);
    return palabras.join(QLatin1Char(' '));
}

// replace() edits in place, so it works on a copy and `recurso` keeps its underscores for the
// permission key.
QString RecordNombre::ruta() const { return QLatin1Char('/') + QString(recurso).replace(QLatin1Char('_'), QLatin1Char('-')); }

namespace record_familias {

// The administration and CRM branches return before the delete texts are built, so for them
// `c.eliminar` stays as the caller had it. The other families go on to the switch below.
void aplicar(RecordListConfig& c, const RecordNombre& n) {
    using Familia = RecordNombre::Familia;
    const QString completo = n.completo.isEmpty() ? n.singular : n.completo;
    // The trailing blank belongs to the word: "eliminar " + "esta " + "moneda" + "?" needs no
    // other separator.
    const QString este = n.femenino() ? QStringLiteral("esta ") : QStringLiteral("este ");
    c.titulo = familiasMayuscula(n.plural);
    c.textos.sustantivo = n.plural;
    c.permiso = n.recurso;
    c.ruta = n.ruta();
    if (n.familia == Familia::Administracion) {
        c.botones.agregar = QStringLiteral("Agregar ") + n.titulo();
        c.botones.agregarAngosto = QStringLiteral("Nuevo");
        c.textos.errorCarga = QStringLiteral("Error al obtener ") + n.plural + QStringLiteral(": ");
        c.textos.vacio = QStringLiteral("Sin ") + n.plural;
        return;
    }
    if (n.familia == Familia::Crm) {
        c.botones.agregar = QStringLiteral("Agregar ") + n.titulo();
        c.textos.errorCarga = QStringLiteral("Error al obtener ") + n.plural + QStringLiteral(": ");
        c.filas.paginas = RecordListConfig::Paginas::Estrictas;
        c.tabla.anchoMinimo = 1100;
        c.acciones.porRuta = {{QStringLiteral("Ver"), QStringLiteral("visibility"), QStringLiteral("/ver/")},
                              {QStringLiteral("Editar"), QStringLiteral("edit"), QStringLiteral("/editar/")}};
        return;
    }
    // The question names the record by `singular` and the title by `completo`: for "período
    // contable" the dialog is titled "Eliminar período contable" and asks about "este período".
    c.eliminar.pregunta = QStringLiteral("¿Seguro que deseas eliminar ") + este + n.singular + QStringLiteral("?");
    c.eliminar.hecho = n.mayuscula() + QStringLiteral(" eliminad") + n.terminacion();
    if (n.familia != Familia::Catalogo) c.eliminar.titulo = QStringLiteral("Eliminar ") + completo;
    switch (n.familia) {
    case Familia::Nomina:
        familiasListaNomina(c, n);
        c.eliminar.neutral = true;
        // Each action only with its key and an id, never shown disabled ("Ver" too needs its key).
        c.acciones.ausentes = true;
        break;
    case Familia::Organizacion: {
        // Has to come before the two texts below, which replace the helper's "No hay … para
        // mostrar." and "Error eliminando …".
        familiasListaNomina(c, n);
        c.textos.vacio = QStringLiteral("Sin ") + n.plural;
        c.eliminar.error = QStringLiteral("Error al eliminar: ");
        c.acciones.iconos = true;
        c.angosto.modo = RecordListConfig::Angosto::Modo::PanelYMenu;
        // Held by value in the function below, which the configuration keeps after this call has
        // returned.
        const QString cosa = n.mayuscula();
        c.angosto.tituloTarjeta = [cosa](const Json& r) {
            const QString nombre = json_readers::textAt(r, "nombre");
            // With a `nombre` the card shows it alone; a department with id 7 and an empty name is
            // titled "Departamento #7".
            return nombre.isEmpty() ? cosa + QStringLiteral(" #") + json_readers::textAt(r, "id") : nombre;
        };
        c.busqueda.recortada = true;
        break;
    }
    case Familia::Contable:
        c.textos.errorCarga = QStringLiteral("Error al obtener ") + n.plural + QStringLiteral(": ");
        accounting_frame::lista(c, 900);
        break;
    case Familia::Catalogo:
        c.textos.errorCarga = QStringLiteral("Error al obtener ") + n.plural + QStringLiteral(": ");
        // Extends the question built before the switch, so it must not run ahead of it; the blank
        // at its start parts the two sentences.
        c.eliminar.pregunta += QStringLiteral(" Puede estar relacionad") + n.terminacion() + QStringLiteral(" a productos.");
        c.eliminar.recargarPaginaActual = true;
        break;
    // Both have returned above. They are named so that the switch lists the whole enum without a
    // default.
    case Familia::Crm:
    case Familia::Administracion:
        break;
    }
}

// The gender decides three endings: "Nueva", "creada" and "actualizada" for a feminine noun,
// "Nuevo", "creado" and "actualizado" otherwise. Titles use titulo(), results use mayuscula(), so
// a longer `completo` shows in titles alone.
void aplicar(RecordFormConfig& c, const RecordNombre& n) {
    using Familia = RecordNombre::Familia;
    c.textos.tituloCrear = (n.femenino() ? QStringLiteral("Nueva ") : QStringLiteral("Nuevo ")) + n.titulo();
    c.textos.tituloEditar = QStringLiteral("Editar ") + n.titulo();
    c.textos.creado = n.mayuscula() + QStringLiteral(" cread") + n.terminacion();
    c.textos.actualizado = n.mayuscula() + QStringLiteral(" actualizad") + n.terminacion();
    c.rutaLista = n.ruta();
    switch (n.familia) {
    case Familia::Nomina:
        familiasFormularioNomina(c, n);
        // Ends in "#" for RecordFormScreen to append the id, which it does when `tituloConId` is
        // set: the two lines belong together.
        c.textos.tituloEditar += QStringLiteral(" #");
        c.textos.tituloConId = true;
        c.textos.guardando = QStringLiteral("Guardando…");
        c.botones.segundoDeshabilitado = true;
        c.volverAtras = true;
        break;
    case Familia::Organizacion:
        familiasFormularioNomina(c, n);
        // These replace what the helper has just set, so the call stays first.
        c.textos.errorCrear = QStringLiteral("Error al crear: ");
        c.textos.errorActualizar = QStringLiteral("Error al actualizar: ");
        break;
    case Familia::Catalogo:
        c.textos.errorCrear = QStringLiteral("Error al crear ") + n.singular + QStringLiteral(": ");
        c.textos.errorActualizar = QStringLiteral("Error al actualizar ") + n.singular + QStringLiteral(": ");
        c.errorCargar = QStringLiteral("Error al cargar ") + n.singular + QStringLiteral(": ");
        break;
    case Familia::Crm:
        c.textos.segundoBoton = QStringLiteral("Volver");
        break;
    case Familia::Contable:
        accounting_frame::formulario(c);
        break;
    case Familia::Administracion:
        // Replaces the "Nuevo"/"Nueva" title, which makes the gender irrelevant to it here.
        c.textos.tituloCrear = QStringLiteral("Crear ") + n.titulo();
        c.textos.guardarEditar = QStringLiteral("Guardar cambios");
        c.botones.iconoGuardar = QStringLiteral("save");
        c.textos.segundoBoton = QStringLiteral("Volver");
        // Appended to the shared text, giving "Usuario creado correctamente"; an assignment would
        // lose the noun and its ending.
        c.textos.creado += QStringLiteral(" correctamente");
        c.textos.actualizado += QStringLiteral(" correctamente");
        c.textos.errorCrear = QStringLiteral("Error al crear ") + n.singular + QStringLiteral(": ");
        c.textos.errorActualizar = QStringLiteral("Error al actualizar ") + n.singular + QStringLiteral(": ");
        c.errorCargar = QStringLiteral("Error al cargar ") + n.singular + QStringLiteral(": ");
        // Read by leaveBack() in the form: the arrow steps back, while the second button still
        // follows `volverAtras`.
        c.botones.flecha = RecordFormConfig::Flecha::Atras;
        break;
    }
}

// Only the list's route is common to the families; titles and headings are set branch by branch,
// and administration takes nothing more.
void aplicar(RecordViewConfig& c, const RecordNombre& n) {
    using Familia = RecordNombre::Familia;
    c.rutaLista = n.ruta();
    switch (n.familia) {
    case Familia::Nomina:
        familiasVistaNomina(c, n);
        c.cabecera = RecordViewConfig::Cabecera::Cerrar;
        c.encabezado = n.mayuscula() + QStringLiteral(" #");
        c.encabezadoDeRuta = true;
        break;
    case Familia::Organizacion: {
        c.titulo = QStringLiteral("Ver ") + n.titulo();
        c.noEncontrado = (n.femenino() ? QStringLiteral("No se encontró la ") : QStringLiteral("No se encontró el ")) +
                         n.singular;
        c.errorCargar = QStringLiteral("Error cargando ") + n.singular + QStringLiteral(": ");
        c.sinVolver = true;
        c.anchoTarjeta = 800;
        // Captured by value, as in the list, because the heading is asked for once a record has
        // been read.
        const QString cosa = n.mayuscula();
        c.encabezadoDe = [cosa](const Json& r) {
            const QString nombre = json_readers::textAt(r, "nombre");
            return nombre.isEmpty() ? cosa : nombre;
        };
        break;
    }
    case Familia::Contable:
        c.titulo = QStringLiteral("Ver ") + n.titulo();
        accounting_frame::detalle(c);
        break;
    case Familia::Catalogo:
        c.titulo = QStringLiteral("Ver ") + n.titulo();
        break;
    case Familia::Administracion:
        break;
    case Familia::Crm:
        c.titulo = QStringLiteral("Detalle de ") + n.titulo();
        c.encabezado = n.mayuscula() + QStringLiteral(" #");
        c.noEncontrado = (n.femenino() ? QStringLiteral("No se encontró la ") : QStringLiteral("No se encontró el ")) +
                         n.singular;
        break;
    }
}

// Never looks at the family: the payroll texts apply to any noun passed with an id. The id goes
// into the title at once, so no record is needed for it.
void aplicar(RecordViewConfig& c, const RecordNombre& n, qint64 id) {
    c.rutaLista = n.ruta();
    familiasVistaNomina(c, n);
    c.titulo = n.mayuscula() + QStringLiteral(" #") + QString::number(id);
    c.sinVolver = true;
    // Gives an empty heading whatever the record holds, since the title already carries the noun
    // and the id.
    c.encabezadoDe = [](const Json&) { return QString(); };
}

}  // namespace record_familias
