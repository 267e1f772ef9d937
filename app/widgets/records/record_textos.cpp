/*
 * Builds the Spanish texts of a record's list, form and view screens from its noun, gender and
 * family. Each `aplicar` overload writes straight into the configuration it is given, and a field
 * that a family does not word keeps the value it already had. Titles go through `titulo()`, which
 * prefers the longer name, while messages about a result start from the capitalised singular.
 */
#include "widgets/records/record_textos.h"

#include <QStringList>

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

namespace {

// Raises the first letter only and leaves the rest as written, so "período contable" gives
// "Período contable". An empty word comes back unchanged.
QString textosMayuscula(const QString& palabra) {
    return palabra.isEmpty() ? palabra : palabra.left(1).toUpper() + palabra.mid(1);
}

}  // namespace

QString RecordNombre::mayuscula() const { return textosMayuscula(singular); }

QString RecordNombre::titulo() const {
    // Splitting on single spaces keeps an empty part between two consecutive spaces; it passes
    // through unchanged, so the join restores the same spacing.
    QStringList palabras = (completo.isEmpty() ? singular : completo).split(QLatin1Char(' '));
    for (QString& p : palabras) p = textosMayuscula(p);
    return palabras.join(QLatin1Char(' '));
}

namespace record_textos {

// Works by narrowing: Crm returns after the list texts, Contable and Catalogo after the delete
// texts, and only Nomina reaches the end. A text added here reaches just the families that have
// not returned by that point.
void aplicar(RecordListConfig& c, const RecordNombre& n) {
    const QString completo = n.completo.isEmpty() ? n.singular : n.completo;
    const QString este = n.femenino() ? QStringLiteral("esta ") : QStringLiteral("este ");
    c.titulo = textosMayuscula(n.plural);
    c.textos.sustantivo = n.plural;
    if (n.familia == RecordNombre::Familia::Crm) {
        c.botones.agregar = QStringLiteral("Agregar ") + n.titulo();
        c.textos.errorCarga = QStringLiteral("Error al obtener ") + n.plural + QStringLiteral(": ");
        return;
    }
    c.eliminar.pregunta = QStringLiteral("¿Seguro que deseas eliminar ") + este + n.singular + QStringLiteral("?");
    // The stem ends before the gendered vowel: "eliminad" plus "a" for a feminine noun gives
    // "Deducción eliminada".
    c.eliminar.hecho = n.mayuscula() + QStringLiteral(" eliminad") + n.terminacion();
    if (n.familia != RecordNombre::Familia::Catalogo) c.eliminar.titulo = QStringLiteral("Eliminar ") + completo;
    if (n.familia != RecordNombre::Familia::Nomina) {
        c.textos.errorCarga = QStringLiteral("Error al obtener ") + n.plural + QStringLiteral(": ");
        return;
    }
    c.busqueda.hint = QStringLiteral("Buscar ") + n.singular;
    c.textos.errorCarga = QStringLiteral("Error al cargar ") + n.plural + QStringLiteral(": ");
    c.textos.vacio = QStringLiteral("No hay ") + n.plural + QStringLiteral(" para mostrar.");
    c.eliminar.error = QStringLiteral("Error eliminando ") + n.singular + QStringLiteral(": ");
}

void aplicar(RecordFormConfig& c, const RecordNombre& n) {
    // These four texts are common to all families; the switch then adds to them or words the
    // failures.
    c.textos.tituloCrear = (n.femenino() ? QStringLiteral("Nueva ") : QStringLiteral("Nuevo ")) + n.titulo();
    c.textos.tituloEditar = QStringLiteral("Editar ") + n.titulo();
    c.textos.creado = n.mayuscula() + QStringLiteral(" cread") + n.terminacion();
    c.textos.actualizado = n.mayuscula() + QStringLiteral(" actualizad") + n.terminacion();
    switch (n.familia) {
    case RecordNombre::Familia::Nomina:
        // Appends to the title assigned above, so applying the texts twice still leaves a single
        // "#". The flag goes with this open ending.
        c.textos.tituloEditar += QStringLiteral(" #");
        c.textos.tituloConId = true;
        c.textos.guardarEditar = QStringLiteral("Guardar");
        c.textos.errorCrear = QStringLiteral("Error creando ") + n.singular + QStringLiteral(": ");
        c.textos.errorActualizar = QStringLiteral("Error actualizando ") + n.singular + QStringLiteral(": ");
        c.errorCargar = QStringLiteral("Error cargando ") + n.singular + QStringLiteral(": ");
        break;
    case RecordNombre::Familia::Catalogo:
        c.textos.errorCrear = QStringLiteral("Error al crear ") + n.singular + QStringLiteral(": ");
        c.textos.errorActualizar = QStringLiteral("Error al actualizar ") + n.singular + QStringLiteral(": ");
        c.errorCargar = QStringLiteral("Error al cargar ") + n.singular + QStringLiteral(": ");
        break;
    // Crm and Contable set no failure texts here, so those already in the configuration stand.
    case RecordNombre::Familia::Crm:
        c.textos.segundoBoton = QStringLiteral("Volver");
        break;
    case RecordNombre::Familia::Contable:
        break;
    }
}

// Nomina sets no title and Contable and Catalogo set nothing but the title, so whatever else their
// views show must come from the configuration itself.
void aplicar(RecordViewConfig& c, const RecordNombre& n) {
    switch (n.familia) {
    case RecordNombre::Familia::Nomina:
        c.noEncontrado = QStringLiteral("No se encontró");
        c.errorCargar = QStringLiteral("Error cargando ") + n.singular + QStringLiteral(": ");
        break;
    case RecordNombre::Familia::Contable:
    case RecordNombre::Familia::Catalogo:
        c.titulo = QStringLiteral("Ver ") + n.titulo();
        break;
    case RecordNombre::Familia::Crm:
        c.titulo = QStringLiteral("Detalle de ") + n.titulo();
        c.encabezado = n.mayuscula() + QStringLiteral(" #");
        // The article changes as a whole word with the gender, so `terminacion()` cannot supply
        // it.
        c.noEncontrado = (n.femenino() ? QStringLiteral("No se encontró la ") : QStringLiteral("No se encontró el ")) +
                         n.singular;
        break;
    }
}

}  // namespace record_textos
