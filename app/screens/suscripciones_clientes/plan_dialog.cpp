/*
 * Creates or edits a subscription plan in a form built on a shared base dialog. An optional plan
 * decides the mode: with one, the fields start from its values and enviar() updates it; without
 * one, they start from defaults and enviar() creates it. validar() and datos() read the inputs
 * through the same two parsers, so what passes the check is what gets sent. abrir() runs the form
 * as a modal and reports whether it was saved.
 */
#include "screens/suscripciones_clientes/plan_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "documents/cents_text.h"
#include "models/json_readers.h"
#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "services/suscripciones_clientes_service.h"

namespace sv = suscripciones_valores;
namespace su = suscripciones_ui;

namespace {

QLineEdit* planLine(const QString& label, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setAccessibleName(label);
    e->setPlaceholderText(label);
    return e;
}

// Text that does not read as an amount and negative amounts both give none; zero is accepted, so a
// free plan or one without a late fee is valid.
std::optional<double> planMontoValido(const QString& text) {
    const std::optional<double> v = sv::leerMonto(text);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

// Both ends are allowed: 1 and 60 pass, 0 and 61 give none, as does text that is not a whole
// number.
std::optional<qint64> planIntervaloValido(const QString& text) {
    const std::optional<qint64> v = json_readers::parseInteger(text.trimmed());
    if (!v || *v < 1 || *v > 60) return std::nullopt;
    return v;
}

}  // namespace

PlanDialog::PlanDialog(SuscripcionesClientesService& service, std::optional<Json> plan, const Json& impuestos,
                       QWidget* parent)
    : SuscripcionesFormDialog(plan.has_value(),
                              {plan ? QStringLiteral("Editar Plan") : QStringLiteral("Nuevo Plan"), QStringLiteral("PlanDialog"),
                               480, QStringLiteral("No se pudo crear el plan."),
                               QStringLiteral("No se pudo actualizar el plan.")},
                              parent),
      service_(service), plan_(std::move(plan)) {
    // Read from plan_, since the parameter has been moved from by now; the base was initialised
    // before that move, so its mode and title still saw the plan. A new plan becomes an empty
    // object, which lets the lines below fill both modes through the same lookups.
    const Json p = plan_.value_or(Json::object());
    QWidget* content = this->content();
    QGridLayout* grid = this->grid();

    nombre_ = planLine(QStringLiteral("Nombre del plan"), content);
    nombre_->setText(sv::texto(p, "nombre"));
    nombreError_ = su::fieldError(content);
    cell(0, 0, 2, QStringLiteral("Nombre del plan"), nombre_, nombreError_);

    descripcion_ = new QPlainTextEdit(content);
    descripcion_->setAccessibleName(QStringLiteral("Descripcion"));
    descripcion_->setTabChangesFocus(true);
    descripcion_->setFixedHeight(descripcion_->fontMetrics().lineSpacing() * 2 + 16);
    descripcion_->setPlainText(sv::texto(p, "descripcion"));
    cell(1, 0, 2, QStringLiteral("Descripcion"), descripcion_, nullptr);

    // A missing key counts as 0, so a new plan starts with a zero price and late fee, written with
    // two decimals.
    auto numero = [&p](const char* key) {
        const Json* v = json_readers::field(p, key);
        return cents::twoDecimals(v ? sv::asDouble(*v) : 0.0);
    };
    precio_ = planLine(QStringLiteral("Precio mensual"), content);
    precio_->setText(numero("precio_mensual"));
    precioError_ = su::fieldError(content);
    cell(2, 0, 1, QStringLiteral("Precio mensual"), precio_, precioError_);

    intervalo_ = planLine(QStringLiteral("Intervalo (meses)"), content);
    {
        const Json* v = json_readers::field(p, "intervalo_meses");
        // Defaults to one month, both when the key is missing and when its value does not convert.
        intervalo_->setText(QString::number(v ? sv::asInt(*v, 1) : 1));
    }
    intervaloError_ = su::fieldError(content);
    cell(2, 1, 1, QStringLiteral("Intervalo (meses)"), intervalo_, intervaloError_);

    mora_ = planLine(QStringLiteral("Tasa mora fija"), content);
    mora_->setText(numero("tasa_mora"));
    moraError_ = su::fieldError(content);
    cell(3, 0, 2, QStringLiteral("Tasa mora fija"), mora_, moraError_);

    impuesto_ = new QComboBox(content);
    impuesto_->setAccessibleName(QStringLiteral("Impuesto"));
    // A tax with a percentage of 15 is listed as its name followed by (15.00%). Its id is stored
    // as the item data, and datos() sends that id, not the position in the list.
    for (const Json& imp : impuestos) {
        const QString label = sv::texto(imp, "nombre", QStringLiteral("Impuesto")) + QStringLiteral(" (") +
                              QString::number(sv::asDouble(imp.value("porcentaje", Json())), 'f', 2) +
                              QStringLiteral("%)");
        impuesto_->addItem(label, QVariant::fromValue(sv::asInt(imp.value("id", Json()))));
    }
    std::optional<qint64> impuestoId;
    // Stays empty for a new plan, a missing key or a value that is not an id, which leads to the
    // preselection further down.
    if (const Json* v = json_readers::field(p, "impuesto_id")) impuestoId = sv::asIntOrNull(*v);
    if (impuestoId) {
        // The id is wrapped the same way as when the items were added, so that the lookup compares
        // like with like.
        int idx = impuesto_->findData(QVariant::fromValue(*impuestoId));
        if (idx < 0) {
            // A tax the lookup does not list: kept under the plan's own name of it.
            impuesto_->addItem(sv::textoAnidado(p, "impuesto", "nombre",
                                                QStringLiteral("Impuesto #") + QString::number(*impuestoId)),
                               QVariant::fromValue(*impuestoId));
            idx = impuesto_->count() - 1;
        }
        impuesto_->setCurrentIndex(idx);
    } else {
        // Without a tax of its own the plan gets the first one listed. An empty list leaves index
        // -1, which validar() rejects.
        impuesto_->setCurrentIndex(impuesto_->count() > 0 ? 0 : -1);
    }
    impuestoError_ = su::fieldError(content);
    cell(4, 0, 2, QStringLiteral("Impuesto"), impuesto_, impuestoError_);

    activo_ = new QCheckBox(QStringLiteral("Activo"), content);
    activo_->setAccessibleName(QStringLiteral("Activo"));
    const Json* activo = json_readers::field(p, "activo");
    // Unchecked only for an explicit false: a new plan, a missing key, null or a value of another
    // type all start as active.
    activo_->setChecked(!(activo && activo->is_boolean() && !activo->get<bool>()));
    grid->addWidget(activo_, 5, 0, 1, 2);
    // Comes last, once every field has its place in the grid.
    terminar();
}

PlanDialog::~PlanDialog() { end(); }

// Checks every field instead of stopping at the first bad one, so all the messages show together.
// Each check also clears the message of a field that has since been corrected.
bool PlanDialog::validar() {
    bool ok = true;
    auto check = [&ok](QLabel* error, bool valid, const QString& message) {
        su::setFieldError(error, valid ? QString() : message);
        if (!valid) ok = false;
    };
    check(nombreError_, !nombre_->text().trimmed().isEmpty(), QStringLiteral("Requerido"));
    check(precioError_, planMontoValido(precio_->text()).has_value(), QStringLiteral("Valor invalido"));
    check(intervaloError_, planIntervaloValido(intervalo_->text()).has_value(), QStringLiteral("1-60"));
    check(moraError_, planMontoValido(mora_->text()).has_value(), QStringLiteral("Valor invalido"));
    check(impuestoError_, impuesto_->currentIndex() >= 0, QStringLiteral("Selecciona un impuesto"));
    return ok;
}

// Expects validar() to have passed. The fallbacks (0 for amounts, 1 month) keep it defined for
// unreadable input, and with no tax selected the id comes out as 0.
PlanDatos PlanDialog::datos() const {
    PlanDatos d;
    d.nombre = nombre_->text().trimmed();
    d.descripcion = descripcion_->toPlainText().trimmed();
    d.precioMensual = planMontoValido(precio_->text()).value_or(0);
    d.intervaloMeses = planIntervaloValido(intervalo_->text()).value_or(1);
    d.tasaMora = planMontoValido(mora_->text()).value_or(0);
    d.impuestoId = impuesto_->currentData().toLongLong();
    d.activo = activo_->isChecked();
    return d;
}

QList<QWidget*> PlanDialog::bloqueados() const { return {impuesto_, activo_}; }

QCoro::Task<void> PlanDialog::enviar() {
    // The values are copied before the first wait, so a change made in the form while the request
    // runs does not alter what is sent.
    const PlanDatos d = datos();
    // The base got its edit mode from the same optional that is now plan_, so in this branch there
    // is a plan to take the id from. Errors from either call are not caught here and reach whoever
    // awaits this task.
    if (edita()) {
        const qint64 id = sv::asInt(plan_->value("id", Json()));
        co_await service_.actualizarPlan(id, d);
    } else {
        co_await service_.crearPlan(d);
    }
}

QCoro::Task<bool> PlanDialog::abrir(QWidget* parent, SuscripcionesClientesService& service, std::optional<Json> plan,
                                    Json impuestos) {
    // The plan is moved into the dialog, which keeps it for the update, while the taxes are only
    // read during construction.
    auto modal = abrirModal(new PlanDialog(service, std::move(plan), impuestos, parent));
    const bool saved = co_await std::move(modal);
    co_return saved;
}

#include "moc_plan_dialog.cpp"
