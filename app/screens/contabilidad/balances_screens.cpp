/*
 * Configures the list, form and view of balance records, whose `datos` member is free-form JSON
 * edited as text. balance_datos::texto turns the stored value into the text shown; on a save
 * validarDatos checks that text and balanceCuerpo parses it again, so the service receives a JSON
 * value and not a string. The callbacks keep a reference to the service, which must outlive the
 * screens.
 */
#include "screens/contabilidad/balances_screens.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/record_service.h"
#include "models/json_readers.h"
#include "screens/contabilidad/balance_datos.h"
#include "services/balances_service.h"
#include "widgets/records/accounting_frame.h"
#include "widgets/records/record_familias.h"

namespace {
const RecordNombre kBalanceNombre{QStringLiteral("balance"), QStringLiteral("balances"),
                                  RecordNombre::Masculino, RecordNombre::Familia::Contable, QStringLiteral("balances")};
}  // namespace

namespace balances_screens {

namespace {

const QString kBalanceJsonInvalido = QStringLiteral("JSON inválido en \"datos\"");

// The body of both saves; the data text was checked by validarDatos.
Json balanceCuerpo(const Json& v) {
    // A blank text already decodes to an empty object inside valor; value_or covers only a text
    // that does not parse, which the form's precheck refuses first.
    return RecordBody()
        .text("tipo", json_readers::textAt(v, "tipo"))
        .text("fecha", json_readers::textAt(v, "fecha"))
        .set("datos", balance_datos::valor(json_readers::textAt(v, "datos")).value_or(Json::object()))
        .take();
}

void balanceDatosBloque(QWidget* owner, QVBoxLayout* column, const Json& record) {
    auto* heading = new QLabel(QStringLiteral("Datos (JSON)"), owner);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    // A plain-text box: a megabyte of data is laid out lazily, a block at a time.
    auto* box = new QPlainTextEdit(owner);
    // datosBox looks the box up by this name and the style sheet below selects on it, so all three
    // must change together.
    box->setObjectName(QStringLiteral("balanceDatos"));
    box->setReadOnly(true);
    // Must follow setReadOnly, which resets the interaction flags; this adds selection by keyboard
    // to selection by mouse.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without wrapping, the indentation written by texto stays readable and long lines scroll
    // sideways.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFrameShape(QFrame::NoFrame);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit#balanceDatos { border: 1px solid #d0d0d0; border-radius: 4px; }"));
    box->setAccessibleName(QStringLiteral("Datos (JSON)"));
    box->setMinimumHeight(220);
    box->setPlainText(balance_datos::texto(record));
    column->addWidget(box);
}

}  // namespace

QString validarDatos(const Json& valores) {
    // What is tested is whether a value was decoded, not the value itself: "null", "0" and "[]"
    // all pass, while "{" is refused.
    return balance_datos::valor(json_readers::textAt(valores, "datos")) ? QString() : kBalanceJsonInvalido;
}

RecordListConfig lista(BalancesService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kBalanceNombre);
    c.columnas = {record_columns::idOGuion(), record_columns::textoOGuion(QStringLiteral("Tipo"), "tipo"),
                  record_columns::textoOGuion(QStringLiteral("Fecha"), "fecha")};
    // The search text is dropped, since obtenerBalances is asked for a page only.
    c.filas.listar = [&service](QString, int page, QueryItems) { return service.obtenerBalances(page); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarBalance(id); };
    return c;
}

RecordFormConfig formulario(BalancesService& service, QDate hoy) {
    RecordFormConfig c;
    record_familias::aplicar(c, kBalanceNombre);
    // Settled before its two uses, so the form's `hoy` and the date field work from the same day.
    if (!hoy.isValid()) hoy = accounting_frame::hoy();
    c.hoy = hoy;
    RecordField tipo = record_fields::requerido("tipo", QStringLiteral("Tipo"));
    RecordField fecha = record_fields::fecha("fecha", QStringLiteral("Fecha (YYYY-MM-DD)"), QStringLiteral("Fecha"), hoy);
    RecordField datos{RecordField::Kind::Lines, "datos", QStringLiteral("Datos (JSON)")};
    datos.lineas = 10;
    // A valid starting text: a form whose data is left untouched passes validarDatos and sends an
    // empty object.
    datos.textoInicial = QStringLiteral("{}");
    // texto is given the whole record and finds `datos` itself, because the stored member is a
    // JSON value that must be written out as text.
    datos.leerTexto = balance_datos::texto;
    c.campos = {tipo, fecha, datos};
    c.guardado.precheck = validarDatos;
    c.obtener = [&service](qint64 id) { return service.obtenerBalance(id); };
    c.guardado.crear = [&service](Json v) { return service.crearBalance(balanceCuerpo(v)); };
    c.guardado.actualizar = [&service](qint64 id, Json v) { return service.editarBalance(id, balanceCuerpo(v)); };
    return c;
}

RecordViewConfig detalle(BalancesService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kBalanceNombre);
    c.filas = {record_rows::ruta(QStringLiteral("ID"), "id"), record_rows::ruta(QStringLiteral("Tipo"), "tipo"),
               record_rows::ruta(QStringLiteral("Fecha"), "fecha")};
    c.extra = balanceDatosBloque;
    c.obtener = [&service](qint64 id) { return service.obtenerBalance(id); };
    return c;
}

}  // namespace balances_screens

QPlainTextEdit* VerBalanceScreen::datosBox() const {
    return findChild<QPlainTextEdit*>(QStringLiteral("balanceDatos"));
}

#include "moc_balances_screens.cpp"
