/*
 * Sets up the record kit's line editor for journal entries: account picker, two amounts, note and
 * totals text. The options are built before the base constructor runs, and their callbacks capture
 * nothing and work only on the JSON they are given. Sums and messages come from asiento_datos, so
 * the editor and the save checks agree.
 */
#include "screens/contabilidad/asiento_lineas_editor.h"

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/contabilidad/asiento_datos.h"

namespace {

LineasEditor::Opciones asientoLineasOpciones() {
    LineasEditor::Opciones o;
    o.titulo = QStringLiteral("Detalles");
    LineasEditor::Busqueda cuenta;
    cuenta.clave = "cuenta_contable_id";
    cuenta.etiqueta = QStringLiteral("Cuenta");
    cuenta.hint = QStringLiteral("Seleccione una cuenta");
    cuenta.hintBusqueda = QStringLiteral("Buscar cuenta... (código o nombre)");
    cuenta.sinResultados = QStringLiteral("Sin resultados");
    // What a picker shows for a line whose account is not among the choices.
    cuenta.fuera = [](const Json& linea) {
        const QString nombre = json_readers::textAt(fieldOrNull(linea, "cuenta"), "nombre");
        if (!nombre.isEmpty()) return nombre;
        return QStringLiteral("Cuenta #") + json_readers::textAt(linea, "cuenta_contable_id");
    };
    o.busqueda = cuenta;
    const auto centavos = [](const Json& monto) {
        // A value that is no number gets no message here, in line with totales, which counts it as
        // 0.
        const bool bien = !monto.is_number() || asiento_datos::enCentavos(monto.get<double>());
        return bien ? QString() : asiento_datos::kMaximoDosDecimales;
    };
    // The order matters: debeEdit asks for number 0 and haberEdit for number 1.
    o.numeros = {{"debe", QStringLiteral("Debe"), centavos}, {"haber", QStringLiteral("Haber"), centavos}};
    o.numerosComoLlegan = true;
    o.debajo = LineasEditor::Texto{"descripcion", QStringLiteral("Descripción (opcional)")};
    o.lineaNueva = asiento_datos::lineaNueva();
    o.enBloques = true;
    o.textoTotales = [](const Json& lineas) { return asiento_datos::textoTotales(asiento_datos::totales(lineas)); };
    return o;
}

}  // namespace

AsientoLineasEditor::AsientoLineasEditor(QWidget* parent) : LineasEditor(asientoLineasOpciones(), parent) {}

#include "moc_asiento_lineas_editor.cpp"
