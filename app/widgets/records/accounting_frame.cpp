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
    c.variante = RecordListConfig::Variante::Paged;
    // The search has no clear button: emptying it by hand reloads page 1 without it.
    c.busquedaConLimpiar = false;
    c.paginaContable = true;
    c.agregar = QStringLiteral("Nuevo");
    c.accionVer = true;
    c.verNecesitaPermiso = false;
    c.editarDeshabilitado = true;
    c.iconos = true;
    c.coloresAcciones = true;
    c.anchoMinimo = anchoMinimo;
    c.errorEliminar = QStringLiteral("Error al eliminar: ");
}

void listaFiscal(RecordListConfig& c) {
    lista(c, 0);
    c.paginaContable = false;
    c.editarDeshabilitado = false;
    c.pagerSoloTabla = true;
    c.tituloGrande = true;
}

void formulario(RecordFormConfig& c) {
    c.guardarCrear = QStringLiteral("Guardar");
    c.guardarEditar = QStringLiteral("Actualizar");
    c.segundoBoton = QStringLiteral("Volver");
    c.estiloSegundo = QStringLiteral("outlined");
    c.cargaOpciones = RecordFormConfig::CargaOpciones::AntesDelRegistro;
    c.registroDe = [](const Json& reply) { return record_replies::registroEdicion(reply); };
}

void detalle(RecordViewConfig& c) {
    c.cabecera = RecordViewConfig::Cabecera::TitleBar;
    c.anchoEtiqueta = 140;
    c.sinEncabezado = true;
    c.estiloVolver = QStringLiteral("outlined");
    c.registroDe = [](const Json& reply) { return record_replies::registroVista(reply); };
}

QString preguntaConNombre(const Json& row) {
    const QString nombre = json_readers::textAt(row, "nombre");
    QString q = QStringLiteral("¿Seguro que deseas eliminar");
    if (!nombre.isEmpty()) q += QStringLiteral(" \"") + nombre + QLatin1Char('"');
    return q + QLatin1Char('?');
}

QDate hoy() { return HondurasClock::today(); }

}  // namespace accounting_frame
