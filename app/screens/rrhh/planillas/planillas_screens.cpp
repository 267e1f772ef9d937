/*
 * Describes the planilla screens as configurations that the shared list, form and view screens
 * carry out: lista, formulario and detalle begin with record_familias::aplicar and then add
 * columns, fields, checks and service calls. The create and edit screens share formulario, told
 * apart by `edicion`. The edit screen adds behaviour of its own, a button that has the service
 * generate the detail rows and then moves to the record's page, where planillaDetalles draws them.
 * The callbacks hold the service by reference, so it must outlive the screens.
 */
#include "screens/rrhh/planillas/planillas_screens.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/record_replies.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/rrhh/contratos/contratos_screens.h"
#include "services/planillas_service.h"
#include "widgets/choice_field.h"
#include "widgets/material_icons.h"
#include "widgets/records/record_familias.h"
#include "widgets/rows_table_model.h"

namespace {

QString planillaTexto(const Json& v, const char* key) { return json_readers::textAt(v, key); }

RowsTableModel::Column planillaColumna(const QString& title, const char* key) {
    return record_columns::texto(title, key);
}

// The details under the record's card: the heading and a card with the table.
void planillaDetalles(QWidget* owner, QVBoxLayout* column, const Json& planilla) {
    const Json filas = planillas_screens::detallesDe(planilla);
    // Without detail rows nothing is added, not even the heading, and detallesTable() then finds
    // no table.
    if (filas.empty()) return;
    auto* heading = new QLabel(QStringLiteral("Detalles"), owner);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* card = new QFrame(owner);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(8, 8, 8, 8);
    // A view does not own its model, so the card is made the parent and the two are destroyed
    // together.
    auto* model = new RowsTableModel(card);
    // The employee cell is worded from the nested `empleado` object; the other columns show one
    // member of the row as text.
    model->setColumns({
        {QStringLiteral("Empleado"), [](const Json& r) { return contratos_screens::empleadoLabel(fieldOrNull(r, "empleado")); }},
        planillaColumna(QStringLiteral("Salario base"), "salario_base"),
        planillaColumna(QStringLiteral("Comisiones"), "comisiones"),
        planillaColumna(QStringLiteral("Propinas"), "propinas"),
        planillaColumna(QStringLiteral("Ingresos"), "total_ingresos"),
        planillaColumna(QStringLiteral("Deducciones"), "total_deducciones"),
        planillaColumna(QStringLiteral("Neto"), "salario_neto"),
    });
    model->setRows(filas);
    auto* table = new QTableView(card);
    table->setObjectName(QStringLiteral("planillaDetalles"));
    table->setAccessibleName(QStringLiteral("Detalles"));
    table->setModel(model);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Works together with the stretch mode below: the columns share the width but stay at 120 px
    // or more. Seven of them need 7 × 120 = 840 px, and a narrower card scrolls sideways.
    table->horizontalHeader()->setMinimumSectionSize(120);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Always on, so that its height can be counted in the sum below whatever the width. A bar that
    // came and went would cover the last row or leave a gap.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As tall as its rows: the page scrolls, the table only sideways.
    table->resizeRowsToContents();
    // Adds header, scroll bar and both frame edges, then the rows. With a header of 30, a bar of
    // 15, a frame of 1 and four rows of 30, the table is 30 + 15 + 2 + 120 = 167 px high.
    int height = table->horizontalHeader()->sizeHint().height() + table->horizontalScrollBar()->sizeHint().height() +
                 2 * table->frameWidth();
    // The heights are final only once the rows are set and resized, so this has to follow both.
    // The sum is taken once; rows added to the model later would not make the table grow.
    for (int r = 0; r < model->rowCount(); ++r) height += table->rowHeight(r);
    table->setFixedHeight(height);
    cardCol->addWidget(table);
    column->addWidget(card);
}

}  // namespace

namespace {
// Shared by the three configurations, so that list, forms and detail name the record alike.
const RecordNombre kPlanillaNombre{QStringLiteral("planilla"), QStringLiteral("planillas"),
                                   RecordNombre::Femenino, RecordNombre::Familia::Nomina, QStringLiteral("planillas")};
}  // namespace

namespace planillas_screens {

// Used for the list's column, its search and the detail row, so a search matches the user as
// displayed. A user that is not an object gives an empty text.
QString usuarioLabel(const Json& usuario) {
    if (!usuario.is_object()) return {};
    const Json* v = json_readers::firstField(usuario, {"nombre", "name"});
    return v ? json_readers::textForm(*v) : QString();
}

// With a `resumen` of 3 created, 2 updated and 5 in total, the text is "Detalles generados.
// Creados: 3, actualizados: 2, total: 5". Without that object the short sentence is used.
QString textoGenerado(const Json& reply) {
    const Json& resumen = fieldOrNull(reply, "resumen");
    if (!resumen.is_object()) return QStringLiteral("Planilla generada");
    return QStringLiteral("Detalles generados. Creados: ") + planillaTexto(resumen, "detalles_creados") +
           QStringLiteral(", actualizados: ") + planillaTexto(resumen, "detalles_actualizados") +
           QStringLiteral(", total: ") + planillaTexto(resumen, "total");
}

// Anything but a list, including a missing `detalles`, becomes an empty array, which
// planillaDetalles takes as nothing to draw.
Json detallesDe(const Json& planilla) {
    const Json& detalles = fieldOrNull(planilla, "detalles");
    return detalles.is_array() ? record_replies::listaLocal(detalles) : Json::array();
}

// The family's settings are applied first, so the assignments after them have the last word.
// Moving that call down could overwrite them.
RecordListConfig lista(PlanillasService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kPlanillaNombre);
    c.textos.vacioEnTarjeta = true;
    c.tabla.barrasVisibles = true;
    c.acciones.iconos = true;
    // The values exactly as received (dates are not reformatted).
    c.columnas = {
        planillaColumna(QStringLiteral("ID"), "id"),
        planillaColumna(QStringLiteral("Inicio"), "fecha_inicio"),
        planillaColumna(QStringLiteral("Fin"), "fecha_fin"),
        planillaColumna(QStringLiteral("Tipo"), "tipo"),
        planillaColumna(QStringLiteral("Estado"), "estado"),
        {QStringLiteral("Usuario"), [](const Json& r) { return usuarioLabel(fieldOrNull(r, "usuario")); }},
    };
    // The four fields and the user, not the id.
    c.busqueda.textos = [](const Json& r) {
        // Reads the same members through the same helpers as the columns, so the search works on
        // the text the user sees, dates included: they are matched in the form received.
        return QStringList{planillaTexto(r, "fecha_inicio"), planillaTexto(r, "fecha_fin"), planillaTexto(r, "tipo"),
                           planillaTexto(r, "estado"), usuarioLabel(fieldOrNull(r, "usuario"))};
    };
    c.filas.listarTodo = [&service] { return service.listarPlanillas(); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarPlanilla(id); };
    return c;
}

// `edicion` affects just the check for a responsible user; fields and service calls are set up the
// same way in both modes. `usuario` may be empty, and the edit screen passes none.
RecordFormConfig formulario(PlanillasService& service, bool edicion, UsuarioActual usuario) {
    using K = RecordField::Kind;
    RecordFormConfig c;
    record_familias::aplicar(c, kPlanillaNombre);
    RecordField inicio{K::Tile, "fecha_inicio", QStringLiteral("Fecha de inicio *")};
    inicio.marcador = QStringLiteral("Seleccione");
    RecordField fin{K::Tile, "fecha_fin", QStringLiteral("Fecha de fin *")};
    fin.marcador = QStringLiteral("Seleccione");
    // The string is the key of the start date field above; if that key is renamed, this one must
    // follow.
    fin.abreEn = "fecha_inicio";
    // The field keys are also what precheck, crear and actualizar read from the values, and
    // "estado" is where the edit screen anchors its button. Renaming one means changing those
    // places too.
    c.campos = {inicio, fin,
                record_fields::eleccion("tipo", QStringLiteral("Tipo"),
                                        {QStringLiteral("Mensual"), QStringLiteral("Quincenal"), QStringLiteral("Semanal")}),
                record_fields::eleccion("estado", QStringLiteral("Estado"),
                                        {QStringLiteral("Borrador"), QStringLiteral("Procesada"), QStringLiteral("Pagada")})};
    c.textos.exitoNeutralEditar = true;
    // The back arrow and "Cancelar" step back (the family's); a save goes to the list.
    c.guardado.vaALista = true;
    // Gives the reason a save cannot go ahead, or an empty text when there is none. The dates are
    // checked first, so with both dates and user missing the message is about the dates.
    c.guardado.precheck = [edicion, usuario](const Json& v) {
        if (fieldOrNull(v, "fecha_inicio").is_null() || fieldOrNull(v, "fecha_fin").is_null())
            return QStringLiteral("Seleccione la fecha de inicio y la fecha de fin.");
        // Stops a create both when no getter was passed and when the getter returns no user.
        if (!edicion && !(usuario && usuario())) return QStringLiteral("No se pudo obtener el usuario responsable.");
        return QString();
    };
    c.obtener = [&service](qint64 id) { return service.obtenerPlanilla(id); };
    // The user is asked for again at the moment of saving instead of being remembered from when
    // the form opened. The 0 stands for no user, a case that precheck refuses for a create.
    c.guardado.crear = [&service, usuario](Json v) {
        return service.crearPlanilla(planillaTexto(v, "fecha_inicio"), planillaTexto(v, "fecha_fin"),
                                     planillaTexto(v, "tipo"), planillaTexto(v, "estado"), usuario ? usuario().value_or(0) : 0);
    };
    // Sends the dates, type and state but no user, which is why the edit form needs no getter.
    c.guardado.actualizar = [&service](qint64 id, Json v) {
        return service.actualizarPlanilla(id, planillaTexto(v, "fecha_inicio"), planillaTexto(v, "fecha_fin"),
                                          planillaTexto(v, "tipo"), planillaTexto(v, "estado"));
    };
    return c;
}

RecordViewConfig detalle(PlanillasService& service, qint64 id) {
    RecordViewConfig c;
    record_familias::aplicar(c, kPlanillaNombre, id);
    c.anchoTarjeta = 1100;
    c.filas = {record_rows::texto(QStringLiteral("Inicio"), "fecha_inicio"),
               record_rows::texto(QStringLiteral("Fin"), "fecha_fin"),
               record_rows::texto(QStringLiteral("Tipo"), "tipo"),
               record_rows::texto(QStringLiteral("Estado"), "estado"),
               {QStringLiteral("Usuario"), [](const Json& r) { return usuarioLabel(fieldOrNull(r, "usuario")); }}};
    // A plain function without captures, so what it draws has to come from the record it is
    // handed.
    c.debajo = &planillaDetalles;
    // The service has taken the record out of its envelopes.
    c.obtener = [&service](qint64 id) { return service.obtenerPlanilla(id); };
    return c;
}

}  // namespace planillas_screens

PlanillasScreen::PlanillasScreen(PlanillasService& service, const SessionView& session, QWidget* parent)
    : RecordListScreen(planillas_screens::lista(service), session, parent) {}

// Passes no id, where the edit screen below passes the record's own.
CrearPlanillaScreen::CrearPlanillaScreen(PlanillasService& service, planillas_screens::UsuarioActual usuario,
                                         QWidget* parent)
    : RecordFormScreen(planillas_screens::formulario(service, false, std::move(usuario)), std::nullopt, parent) {}

EditarPlanillaScreen::EditarPlanillaScreen(PlanillasService& service, qint64 id, QWidget* parent)
    : RecordFormScreen(planillas_screens::formulario(service, true), id, parent), service_(service), id_(id) {
    // Built without a parent and put into the form by insertarDespues, behind the field whose key
    // is "estado".
    generar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("calculate"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Generar detalles de planilla"));
    generar_->setAccessibleName(QStringLiteral("Generar detalles de planilla"));
    generar_->setAutoDefault(false);
    generar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    insertarDespues("estado", generar_);
    connect(generar_, &QPushButton::clicked, this, [this] { generar(); });
    // Whether the form is saving is part of the button's condition, so the button is worked out
    // again whenever the form reports a change of state.
    connect(this, &RecordFormScreen::estadoCambiado, this, [this] { refreshGenerar(); });
    refreshGenerar();
}

// The button works only while nothing is being generated, nothing has been generated and no save
// is running. The wording follows generando_ alone, so after a success it returns to the normal
// text while the button stays disabled.
void EditarPlanillaScreen::refreshGenerar() {
    generar_->setEnabled(!generando_ && !generado_ && !isSaving());
    generar_->setText(generando_ ? QStringLiteral("Generando…") : QStringLiteral("Generar detalles de planilla"));
}

// Asks the service for the detail rows, reports the result and moves on to the record's page.
// generando_ covers the time of the call and generado_ the time after a success; a failure sets
// just the first back, so the user can try again.
QCoro::Task<void> EditarPlanillaScreen::generar() {
    // Generated once: the button sends nothing more until the screen goes.
    if (generando_ || generado_) co_return;
    // Set before the wait, so a second click during the call returns at the check above.
    generando_ = true;
    refreshGenerar();
    QPointer<EditarPlanillaScreen> self(this);
    const QString destino = QStringLiteral("/planillas/ver/") + QString::number(id_);
    try {
        auto task = service_.generarDetallesPlanilla(id_);
        const Json reply = co_await std::move(task);
        // The screen may have been closed while the service was working; then there is no toast
        // and no move to another page.
        if (!self) co_return;
        ToastService::show(this, planillas_screens::textoGenerado(reply), false, true);
        generando_ = false;
        generado_ = true;
        refreshGenerar();
        // Comes after the flags and the button are settled, and the coroutine ends right after it,
        // because navigating may take this screen away.
        Navigator::go(destino);
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error generando planilla: ") + apiErrorText(e), true);
    }
    if (!self) co_return;
    // Reached after a failure only; generado_ is still false, so the button becomes usable again.
    generando_ = false;
    refreshGenerar();
}

// Finds the table by the object name that planillaDetalles gives it, so the two strings must stay
// equal. The result is null until a record with detail rows has been drawn.
QTableView* VerPlanillaScreen::detallesTable() const {
    return findChild<QTableView*>(QStringLiteral("planillaDetalles"));
}

#include "moc_planillas_screens.cpp"
