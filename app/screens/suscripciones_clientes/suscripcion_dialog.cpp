/*
 * Builds the form for one customer subscription, checks it and sends it to the service as a create
 * or an update. The constructor fills the fields from the row, or with defaults for a new one, and
 * remembers the original texts. The two dates live as strings in the dialog; pickDate() and
 * aplicarFecha() change them and refreshDates() copies them to the buttons. On sending, enviar()
 * collects the values through datos(), which relies on validar() having passed.
 */
#include "screens/suscripciones_clientes/suscripcion_dialog.h"
#include "core/honduras_clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/suscripciones_clientes/fecha_dialog.h"
#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "services/suscripciones_clientes_service.h"

namespace sv = suscripciones_valores;
namespace su = suscripciones_ui;

namespace {

// Selects the entry whose value is `id`, adding one labelled `missing` when the list
// has none, so that an edit keeps the row's value unless the user picks another.
void susSelect(QComboBox* combo, const std::optional<qint64>& id, const QString& missing) {
    // Without an id the first entry is chosen, or none when the list is empty; validar() then
    // refuses the missing choice.
    if (!id) {
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        return;
    }
    // The ids are stored as qint64 and looked up as qint64, so the variants compare by the same
    // type.
    int idx = combo->findData(QVariant::fromValue(*id));
    // With three entries and an id that is not among them, the new one is appended and count() - 1
    // gives its index, 3.
    if (idx < 0) {
        combo->addItem(missing, QVariant::fromValue(*id));
        idx = combo->count() - 1;
    }
    combo->setCurrentIndex(idx);
}

}  // namespace

SuscripcionDialog::SuscripcionDialog(SuscripcionesClientesService& service, std::optional<Json> row,
                                     const Json& clientes, const Json& planes, QWidget* parent)
    : SuscripcionesFormDialog(row.has_value(),
                              {row ? QStringLiteral("Editar suscripcion") : QStringLiteral("Nueva suscripcion"),
                               QStringLiteral("SuscripcionDialog"), 520,
                               QStringLiteral("No se pudo crear la suscripcion."),
                               QStringLiteral("No se pudo actualizar la suscripcion.")},
                              parent),
      service_(service), row_(std::move(row)) {
    // For a new subscription this is an empty object, so the reads below find no fields and fall
    // back to their defaults.
    const Json r = row_.value_or(Json::object());

    fechaInicio_ = sv::asDate(fieldOrNull(r, "fecha_inicio"));
    // A start date is needed from the outset, so a row without one begins today. The next payment
    // may stay empty until the user picks a day.
    if (fechaInicio_.isEmpty()) fechaInicio_ = sv::fmtDate(HondurasClock::today());
    proximoPago_ = sv::asDate(fieldOrNull(r, "proximo_pago"));
    // The texts as first shown are kept so that datos() can tell a field the user emptied from one
    // that was blank all along.
    diaCobroInicial_ = sv::texto(r, "dia_cobro");
    montoInicial_ = sv::texto(r, "monto_personalizado");
    notasIniciales_ = sv::texto(r, "notas");

    QWidget* content = this->content();
    QGridLayout* grid = this->grid();

    cliente_ = new QComboBox(content);
    cliente_->setAccessibleName(QStringLiteral("Cliente"));
    for (const Json& c : clientes)
        cliente_->addItem(sv::texto(c, "nombre") + QStringLiteral(" (") + sv::texto(c, "dni", QStringLiteral("-")) +
                              QStringLiteral(")"),
                          QVariant::fromValue(sv::asInt(fieldOrNull(c, "id"))));
    // The row may belong to a customer that is not in the list handed in; the entry added then is
    // labelled with the name nested in the row, or "Cliente actual".
    susSelect(cliente_, sv::asIntOrNull(fieldOrNull(r, "cliente_id")),
              sv::textoAnidado(r, "cliente", "nombre", QStringLiteral("Cliente actual")));
    clienteError_ = su::fieldError(content);
    cell(0, 0, 2, QStringLiteral("Cliente"), cliente_, clienteError_);

    plan_ = new QComboBox(content);
    plan_->setAccessibleName(QStringLiteral("Plan"));
    for (const Json& p : planes)
        plan_->addItem(sv::texto(p, "nombre") + QStringLiteral(" (L. ") + sv::fmtMoney(fieldOrNull(p, "precio_mensual")) +
                           QStringLiteral(")"),
                       QVariant::fromValue(sv::asInt(fieldOrNull(p, "id"))));
    // Same rule as for the customer. It matters more here, as the plans offered are just the
    // current page of the plans tab.
    susSelect(plan_, sv::asIntOrNull(fieldOrNull(r, "plan_id")),
              sv::textoAnidado(r, "plan", "nombre", QStringLiteral("Plan actual")));
    planError_ = su::fieldError(content);
    cell(1, 0, 2, QStringLiteral("Plan"), plan_, planError_);

    inicio_ = new QPushButton(content);
    proximo_ = new QPushButton(content);
    connect(inicio_, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(proximo_, &QPushButton::clicked, this, [this] { pickDate(false); });
    // The date buttons get no separate label, since refreshDates() puts the name of the date into
    // their text.
    cell(2, 0, 1, QString(), inicio_, nullptr);
    cell(2, 1, 1, QString(), proximo_, nullptr);

    diaCobro_ = new QLineEdit(diaCobroInicial_, content);
    diaCobro_->setAccessibleName(QStringLiteral("Dia cobro (1-31)"));
    diaError_ = su::fieldError(content);
    cell(3, 0, 1, QStringLiteral("Dia cobro (1-31)"), diaCobro_, diaError_);
    monto_ = new QLineEdit(montoInicial_, content);
    monto_->setAccessibleName(QStringLiteral("Monto personalizado"));
    montoError_ = su::fieldError(content);
    cell(3, 1, 1, QStringLiteral("Monto personalizado"), monto_, montoError_);

    estado_ = new QComboBox(content);
    estado_->setAccessibleName(QStringLiteral("Estado"));
    for (const char* e : {"Activo", "Suspendido", "Cancelado"}) estado_->addItem(QString::fromLatin1(e), QString::fromLatin1(e));
    const QString estado = sv::texto(r, "estado", QStringLiteral("Activo"));
    int ei = estado_->findData(estado);
    // A state outside the three known ones is added as its own entry, so saving an edit does not
    // change it unnoticed.
    if (ei < 0) {
        estado_->addItem(estado, estado);
        ei = estado_->count() - 1;
    }
    estado_->setCurrentIndex(ei);
    cell(4, 0, 1, QStringLiteral("Estado"), estado_, nullptr);

    mora_ = new QCheckBox(QStringLiteral("Aplicar mora"), content);
    mora_->setAccessibleName(QStringLiteral("Aplicar mora"));
    const Json& aplicar = fieldOrNull(r, "aplicar_mora");
    // Only an explicit false clears the box; a missing, null or non-boolean value leaves it
    // ticked, which is also the default for a new subscription.
    mora_->setChecked(!(aplicar.is_boolean() && !aplicar.get<bool>()));
    grid->addWidget(mora_, 4, 1, Qt::AlignBottom);

    notas_ = new QPlainTextEdit(notasIniciales_, content);
    notas_->setAccessibleName(QStringLiteral("Notas"));
    // Tab moves on to the next field instead of typing a tab character into the notes.
    notas_->setTabChangesFocus(true);
    // Room for two lines plus 16 pixels: a line spacing of 17 gives 17 * 2 + 16 = 50.
    notas_->setFixedHeight(notas_->fontMetrics().lineSpacing() * 2 + 16);
    cell(5, 0, 2, QStringLiteral("Notas"), notas_, nullptr);
    terminar();
    // The buttons were created without text, so this call gives them their first caption.
    refreshDates();
}

// end() is called here, while this class's own members still exist; by the time the base
// destructor runs they are gone.
SuscripcionDialog::~SuscripcionDialog() { end(); }

// Must follow each change of the two date strings, because the buttons hold no date themselves. An
// empty next payment shows a prompt, and the accessible names repeat the captions so that screen
// readers hear the date.
void SuscripcionDialog::refreshDates() {
    inicio_->setText(QStringLiteral("Inicio: ") + sv::displayDate(Json(fechaInicio_.toStdString())));
    proximo_->setText(proximoPago_.isEmpty() ? QStringLiteral("Proximo pago")
                                             : QStringLiteral("Proximo: ") + sv::displayDate(Json(proximoPago_.toStdString())));
    inicio_->setAccessibleName(inicio_->text());
    proximo_->setAccessibleName(proximo_->text());
}

void SuscripcionDialog::aplicarFecha(bool inicio, const QDate& day) {
    if (!day.isValid()) return;
    if (inicio) {
        fechaInicio_ = sv::fmtDate(day);
        // Thirty days, not a calendar month: a start on 10 April gives 10 May, but 10 January
        // gives 9 February. A next payment already set is left alone.
        if (proximoPago_.isEmpty()) proximoPago_ = sv::fmtDate(day.addDays(30));
    } else {
        proximoPago_ = sv::fmtDate(day);
    }
    refreshDates();
}

QCoro::Task<void> SuscripcionDialog::pickDate(bool inicio) {
    QPointer<SuscripcionDialog> self(this);
    // The picker opens on the date being changed; a next payment still empty opens on the start
    // date instead.
    const QString base = inicio || proximoPago_.isEmpty() ? fechaInicio_ : proximoPago_;
    QDate initial = QDate::fromString(base, QStringLiteral("yyyy-MM-dd"));
    // A stored text that does not parse as yyyy-MM-dd would give the picker an invalid day, so
    // today stands in.
    if (!initial.isValid()) initial = HondurasClock::today();
    QCoro::Task<std::optional<QDate>> pick = FechaDialog::elegir(this, initial);
    const std::optional<QDate> day = co_await pick;
    // The dialog may be gone once the picker closes, so self is tested before a member is touched.
    // No day picked leaves both dates as they were.
    if (!self || !day) co_return;
    aplicarFecha(inicio, *day);
}

// Runs the checks through to the end instead of stopping at the first failure, so the messages
// appear together. A check that passes sets an empty text, which clears the message of an earlier
// attempt.
bool SuscripcionDialog::validar() {
    bool ok = true;
    auto check = [&ok](QLabel* error, bool valid, const QString& message) {
        su::setFieldError(error, valid ? QString() : message);
        if (!valid) ok = false;
    };
    check(clienteError_, cliente_->currentIndex() >= 0, QStringLiteral("Selecciona un cliente"));
    check(planError_, plan_->currentIndex() >= 0, QStringLiteral("Selecciona un plan"));
    // A value typed that does not read is refused rather than silently dropped.
    const QString dia = diaCobro_->text().trimmed();
    check(diaError_, dia.isEmpty() || json_readers::parseInteger(dia).has_value(), QStringLiteral("Valor invalido"));
    const QString monto = monto_->text().trimmed();
    check(montoError_, monto.isEmpty() || sv::leerMonto(monto).has_value(), QStringLiteral("Valor invalido"));
    return ok;
}

SuscripcionDatos SuscripcionDialog::datos() const {
    SuscripcionDatos d;
    // Without a selection currentData() is an invalid variant and converts to 0, which is why
    // validar() has to pass first.
    d.clienteId = cliente_->currentData().toLongLong();
    d.planId = plan_->currentData().toLongLong();
    d.fechaInicio = fechaInicio_;
    d.proximoPago = proximoPago_;
    // Read with the same parser and trimming as in validar(), so after a passed check an empty
    // optional means the field is blank.
    d.diaCobro = json_readers::parseInteger(diaCobro_->text().trimmed());
    d.montoPersonalizado = sv::leerMonto(monto_->text());
    d.aplicarMora = mora_->isChecked();
    const QString estado = estado_->currentData().toString();
    d.estado = estado.isEmpty() ? QStringLiteral("Activo") : estado;
    d.notas = notas_->toPlainText().trimmed();
    // The limpiar flags mark a value that was there and has been erased. Opened with "15" and
    // emptied, limpiarDiaCobro is true; opened blank and left blank, it is false. Without them an
    // empty optional could not tell the two apart.
    d.limpiarDiaCobro = !diaCobroInicial_.trimmed().isEmpty() && diaCobro_->text().trimmed().isEmpty();
    d.limpiarMonto = !montoInicial_.trimmed().isEmpty() && monto_->text().trimmed().isEmpty();
    d.limpiarNotas = !notasIniciales_.trimmed().isEmpty() && d.notas.isEmpty();
    return d;
}

QList<QWidget*> SuscripcionDialog::bloqueados() const { return {cliente_, plan_, estado_, inicio_, proximo_, mora_}; }

QCoro::Task<void> SuscripcionDialog::enviar() {
    // The values stay in this coroutine's frame until the request has finished. An exception from
    // the service is not caught here and passes to whoever awaits this task.
    const SuscripcionDatos d = datos();
    if (edita()) {
        // row_ is dereferenced just on the edit path; the constructor tells the base about an edit
        // through row.has_value().
        const qint64 id = sv::asInt(fieldOrNull(*row_, "id"));
        co_await service_.actualizarSuscripcion(id, d);
    } else {
        co_await service_.crearSuscripcion(d);
    }
}

// The lists come by value and are read in the constructor, which copies the labels and ids into
// the combos. The dialog itself keeps the row alone.
QCoro::Task<bool> SuscripcionDialog::abrir(QWidget* parent, SuscripcionesClientesService& service, std::optional<Json> row,
                                           Json clientes, Json planes) {
    auto modal = abrirModal(new SuscripcionDialog(service, std::move(row), clientes, planes, parent));
    const bool saved = co_await std::move(modal);
    co_return saved;
}

#include "moc_suscripcion_dialog.cpp"
