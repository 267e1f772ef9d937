/*
 * Fills in the settings that the accounting screens share, writing straight into the configuration
 * each caller passes. Every function overwrites the fields it touches, so a screen calls it first
 * and sets its own values afterwards. The reply readers are stored as functions and run only when
 * a reply is handed to them.
 */
#include "widgets/records/accounting_frame.h"
#include "core/honduras_clock.h"

#include <QDateTime>

#include "core/date_format.h"
#include "core/record_replies.h"
#include "models/json_readers.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

namespace accounting_frame {

void lista(RecordListConfig& c, int anchoMinimo) {
    c.filas.origen = RecordListConfig::Origen::Paged;
    // The search has no clear button: emptying it by hand reloads page 1 without it.
    c.busqueda.conLimpiar = false;
    c.filas.paginas = RecordListConfig::Paginas::Contables;
    c.botones.agregar = QStringLiteral("Nuevo");
    c.acciones.ver = true;
    c.acciones.verNecesitaPermiso = false;
    c.acciones.editarDeshabilitado = true;
    c.acciones.iconos = true;
    c.acciones.colores = true;
    c.tabla.anchoMinimo = anchoMinimo;
    c.eliminar.error = QStringLiteral("Error al eliminar: ");
}

// Starts from lista and then overrides it, so the order matters: called last, lista would bring
// back the Contables paging and the disabled edit setting.
void listaFiscal(RecordListConfig& c) {
    lista(c, 0);
    c.filas.paginas = RecordListConfig::Paginas::Flexibles;
    c.acciones.editarDeshabilitado = false;
    c.angosto.pagerSoloTabla = true;
    c.angosto.tituloGrande = true;
}

void formulario(RecordFormConfig& c) {
    c.textos.guardarCrear = QStringLiteral("Guardar");
    c.textos.guardarEditar = QStringLiteral("Actualizar");
    c.textos.segundoBoton = QStringLiteral("Volver");
    c.botones.estiloSegundo = QStringLiteral("outlined");
    c.listas.cuando = RecordFormConfig::CargaOpciones::AntesDelRegistro;
    c.registroDe = [](const Json& reply) { return record_replies::registroEdicion(reply); };
}

void detalle(RecordViewConfig& c) {
    c.cabecera = RecordViewConfig::Cabecera::TitleBar;
    c.anchoEtiqueta = 140;
    c.sinEncabezado = true;
    c.estiloVolver = QStringLiteral("outlined");
    c.registroDe = [](const Json& reply) { return record_replies::registroVista(reply); };
}

// The quotes and the space before them come only with a name, so a row without one still gives a
// well-formed question.
QString preguntaConNombre(const Json& row) {
    const QString nombre = json_readers::textAt(row, "nombre");
    QString q = QStringLiteral("¿Seguro que deseas eliminar");
    if (!nombre.isEmpty()) q += QStringLiteral(" \"") + nombre + QLatin1Char('"');
    return q + QLatin1Char('?');
}

// At 03:00 UTC on the 10th it is still 21:00 on the 9th at UTC-6, so this can differ from the
// machine's own date.
QDate hoy() { return HondurasClock::today(); }

}  // namespace accounting_frame
