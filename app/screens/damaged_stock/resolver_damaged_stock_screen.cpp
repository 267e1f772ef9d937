/*
 * Shows one damaged-stock record and closes it as recovered or discarded. The constructor builds a
 * busy page and a form page, then queues _cargarDatos(), which reads the record and fills the
 * form. refresh() redraws whatever depends on the chosen result, record_, loading_ and saving_, so
 * it has to follow a change to any of them. _guardar() sends the choice with the notes and, once
 * accepted, goes back to the list. Both coroutines watch the screen through a QPointer, since it
 * can be destroyed while a reply is awaited.
 */
#include "screens/damaged_stock/resolver_damaged_stock_screen.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/date_format.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/damaged_stock/damaged_stock_texto.h"
#include "services/damaged_stock_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"
#include "widgets/styled_frame.h"

namespace dsm = damaged_stock_model;
namespace dst = damaged_stock_texto;

namespace {

constexpr int kResolverAnchoMaximo = 800;

// Exact match in capitals: any other value gets the discard texts and colours.
bool esRecuperado(const QString& resultado) { return resultado == QLatin1String("RECUPERADO"); }

}  // namespace

ResolverDamagedStockScreen::ResolverDamagedStockScreen(DamagedStockService& service, QString id, QWidget* parent)
    : QWidget(parent), service_(service), idText_(std::move(id)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    title_ = makeScreenTitle(QStringLiteral("Resolver Item"), this);
    col->addWidget(title_, 0, Qt::AlignHCenter);
    pages_ = new QStackedWidget(this);
    col->addWidget(pages_, 1);
    // Added first, so the busy page has index 0; the form, added at the end, has index 1.
    // refresh() selects pages by these numbers, so the order of the two must stay.
    pages_->addWidget(busy_indicator::makePage(pages_));

    const ScrollPage body = makeCenteredColumn(pages_, kResolverAnchoMaximo);
    QWidget* form = body.column;
    QVBoxLayout* fcol = body.layout;

    info_ = makeStyledFrame(form, QStringLiteral("InfoDanado"), outlinedLook(8, QStringLiteral("#E0E0E0")));
    infoColumn_ = new QVBoxLayout(info_);
    fcol->addWidget(info_);

    QFrame* resolver = makeStyledFrame(form, QStringLiteral("ResolverDanado"),
                                       outlinedLook(8, QStringLiteral("#BBDEFB"), QStringLiteral("#E3F2FD")));
    auto* rcol = new QVBoxLayout(resolver);
    auto* rhead = new QLabel(QStringLiteral("Resolver Item"), resolver);
    // This bold copy of the label's font is used again for the warning text further down.
    QFont bold = rhead->font();
    bold.setBold(true);
    rhead->setFont(bold);
    rcol->addWidget(rhead);
    auto* line = new QFrame(resolver);
    line->setFrameShape(QFrame::HLine);
    rcol->addWidget(line);
    resultado_ = new QComboBox(resolver);
    // The third argument is the code that resultado() returns and the save sends; the label is
    // only for display. The first item added to an empty combo becomes the current one, so the
    // form opens on "Recuperado".
    resultado_->addItem(MaterialIcons::icon(QStringLiteral("check_circle"), QColor(0x4C, 0xAF, 0x50), 18),
                        QStringLiteral("Recuperado"), QStringLiteral("RECUPERADO"));
    resultado_->addItem(MaterialIcons::icon(QStringLiteral("delete"), QColor(0xF4, 0x43, 0x36), 18),
                        QStringLiteral("Desechado"), QStringLiteral("DESECHADO"));
    resultadoRow_ = new FormFieldRow(QStringLiteral("Resultado"), resultado_, resolver);
    // An empty string means there is nothing to complain about; the index is negative only when no
    // item is selected.
    resultadoRow_->setValidator(
        [this] { return resultado_->currentIndex() < 0 ? QStringLiteral("Seleccione un resultado") : QString(); });
    rcol->addWidget(resultadoRow_);
    box_ = new QFrame(resolver);
    box_->setObjectName(QStringLiteral("ConsecuenciasDanado"));
    auto* brow = new QHBoxLayout(box_);
    boxIcon_ = new QLabel(box_);
    boxText_ = new QLabel(box_);
    boxText_->setWordWrap(true);
    brow->addWidget(boxIcon_, 0, Qt::AlignTop);
    brow->addWidget(boxText_, 1);
    rcol->addWidget(box_);
    notas_ = new QPlainTextEdit(resolver);
    notas_->setPlaceholderText(QStringLiteral("Describa el motivo de la resolución..."));
    // Tab moves on to the next control instead of typing a tab into the notes.
    notas_->setTabChangesFocus(true);
    // Four text lines plus 16 px for the margins: a line spacing of 17 px gives 17 * 4 + 16 = 84
    // px.
    notas_->setFixedHeight(QFontMetrics(notas_->font()).lineSpacing() * 4 + 16);
    rcol->addWidget(new FormFieldRow(QStringLiteral("Notas / Observaciones"), notas_, resolver));
    fcol->addWidget(resolver);

    QFrame* aviso = makeStyledFrame(form, QStringLiteral("AvisoDanado"),
                                    outlinedLook(8, QStringLiteral("#FFB74D"), QStringLiteral("#FFF3E0")));
    auto* arow = new QHBoxLayout(aviso);
    auto* aicon = new QLabel(aviso);
    aicon->setPixmap(MaterialIcons::icon(QStringLiteral("warning"), QColor(0xEF, 0x6C, 0x00), 22).pixmap(22, 22));
    auto* atext = new QLabel(
        QStringLiteral("⚠ Esta acción marcará el item como FINALIZADO y no podrá ser modificado posteriormente."), aviso);
    atext->setWordWrap(true);
    atext->setFont(bold);
    arow->addWidget(aicon, 0, Qt::AlignTop);
    arow->addWidget(atext, 1);
    fcol->addWidget(aviso);

    guardar_ = new QPushButton(form);
    guardar_->setMinimumWidth(180);
    fcol->addWidget(guardar_, 0, Qt::AlignHCenter);
    fcol->addStretch();
    pages_->addWidget(body.scroll);

    // The box and the button follow the choice at once.
    connect(resultado_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    // The returned task is not awaited here; _guardar() catches its own errors and ignores a press
    // while a save is running.
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });

    // The combo was filled before its signal was connected, so the box and the button have no text
    // or colour until this call. It needs every widget above to exist.
    refresh();
    // Started once the screen stands in its page, so that an unreadable id's message shows.
    QTimer::singleShot(0, this, [this] { _cargarDatos(); });
}

ResolverDamagedStockScreen::~ResolverDamagedStockScreen() = default;

// With no item selected the data is empty and this answers RECUPERADO, which gives refresh()
// something to draw. _guardar() validates the selection first, so that default does not stand in
// for a missing choice in a save.
QString ResolverDamagedStockScreen::resultado() const {
    const QString v = resultado_->currentData().toString();
    return v.isEmpty() ? QStringLiteral("RECUPERADO") : v;
}

// Only the recovered lines use `cantidad`: a discard returns nothing to stock, as the quantity was
// already taken out.
QStringList ResolverDamagedStockScreen::lineasResultado(const QString& resultado, double cantidad) {
    if (esRecuperado(resultado))
        return {QStringLiteral("✓ El item se devolverá al inventario principal."),
                QStringLiteral("✓ La cantidad (") + dsm::cantidadTexto(cantidad) +
                    QStringLiteral(") se SUMARÁ al stock disponible."),
                QStringLiteral("✓ El registro se marcará como FINALIZADO.")};
    return {QStringLiteral("✗ El item se marcará como pérdida definitiva."),
            QStringLiteral("✗ NO se devolverá al inventario (ya se había restado)."),
            QStringLiteral("✗ El registro se marcará como FINALIZADO.")};
}

// The search is recursive, so the labels inside the grid are collected along with the headings and
// the notes.
QStringList ResolverDamagedStockScreen::infoTexts() const {
    QStringList out;
    for (QLabel* l : info_->findChildren<QLabel*>()) out << l->text();
    return out;
}

// Empties the information card and builds it again from record_; without a record the card stays
// empty.
void ResolverDamagedStockScreen::buildInfo() {
    // takeAt() hands the layout item to the caller, and deleting that item does not delete its
    // widget, so each is disposed of separately. The grid takes its own labels with it.
    while (QLayoutItem* item = infoColumn_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (!record_) return;
    const dsm::DamagedStock& r = *record_;
    auto* head = new QLabel(QStringLiteral("Información del Item"), info_);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    infoColumn_->addWidget(head);
    auto* line = new QFrame(info_);
    line->setFrameShape(QFrame::HLine);
    infoColumn_->addWidget(line);
    auto* grid = new QWidget(info_);
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    // The names of the item and the branch are optional: absent or empty, they show as "N/A", so
    // the card keeps the same seven rows for every record.
    const QList<QPair<QString, QString>> filas = {
        {QStringLiteral("Tipo:"), dsm::textoCodigo(r.itemType)},
        {QStringLiteral("Item:"), r.itemNombre && !r.itemNombre->isEmpty() ? *r.itemNombre : QStringLiteral("N/A")},
        {QStringLiteral("Cantidad:"), dsm::cantidadTexto(r.cantidad)},
        {QStringLiteral("Sucursal:"),
         r.sucursal && !r.sucursal->nombre.isEmpty() ? r.sucursal->nombre : QStringLiteral("N/A")},
        {QStringLiteral("Etapa Actual:"), dsm::textoCodigo(r.etapa)},
        {QStringLiteral("Estado Actual:"), dsm::textoCodigo(r.resultado)},
        {QStringLiteral("Fecha Ingreso:"), backendTimeInHonduras(r.createdAt).toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
    };
    int row = 0;
    for (const auto& [label, value] : filas) {
        auto* l = new QLabel(label, grid);
        l->setFont(bold);
        // One width for all the captions keeps the values in a straight column, where long ones
        // wrap.
        l->setFixedWidth(140);
        auto* v = new QLabel(value, grid);
        v->setWordWrap(true);
        g->addWidget(l, row, 0, Qt::AlignTop);
        g->addWidget(v, row, 1);
        ++row;
    }
    infoColumn_->addWidget(grid);
    // These are the notes as loaded. They stay readable here while the user rewrites the copy in
    // the form's own field.
    if (r.notas && !r.notas->isEmpty()) {
        auto* l = new QLabel(QStringLiteral("Notas Anteriores:"), info_);
        l->setFont(bold);
        infoColumn_->addWidget(l);
        auto* box = new QLabel(*r.notas, info_);
        box->setObjectName(QStringLiteral("NotasAnterioresDanado"));
        box->setWordWrap(true);
        box->setStyleSheet(QStringLiteral(
            "#NotasAnterioresDanado { background: #F5F5F5; border: 1px solid #BDBDBD; border-radius: 4px; "
            "padding: 6px; }"));
        infoColumn_->addWidget(box);
    }
}

// Sets both looks in full on each call instead of only what changed, so it can be called at any
// time and in any state.
void ResolverDamagedStockScreen::refresh() {
    const bool recuperar = esRecuperado(resultado());
    box_->setProperty("resultado", resultado());
    setFrameLook(box_, QStringLiteral("ConsecuenciasDanado"),
                 outlinedLook(6, recuperar ? QStringLiteral("#4CAF50") : QStringLiteral("#F44336"),
                              recuperar ? QStringLiteral("#E8F5E9") : QStringLiteral("#FFEBEE")));
    boxIcon_->setPixmap(MaterialIcons::icon(QStringLiteral("info"),
                                            recuperar ? QColor(0x4C, 0xAF, 0x50) : QColor(0xF4, 0x43, 0x36), 22)
                            .pixmap(22, 22));
    // Before the record is loaded the quantity is taken as 0.
    boxText_->setText(lineasResultado(resultado(), record_ ? record_->cantidad : 0).join(QLatin1Char('\n')));
    guardar_->setText(recuperar ? QStringLiteral("Recuperar") : QStringLiteral("Desechar"));
    // The caption changes with the choice, so the accessible name has to be set again with it.
    guardar_->setAccessibleName(guardar_->text());
    guardar_->setIcon(MaterialIcons::icon(recuperar ? QStringLiteral("check") : QStringLiteral("delete"), Qt::white, 18));
    guardar_->setProperty("color", recuperar ? QStringLiteral("#4CAF50") : QStringLiteral("#F44336"));
    guardar_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 8px 18px; "
                                           "border-radius: 6px; }")
                                .arg(recuperar ? QStringLiteral("#4CAF50") : QStringLiteral("#F44336")));
    // Record 12 gives "Resolver Item #12".
    title_->setText(record_ ? QStringLiteral("Resolver Item #") + QString::number(record_->id)
                            : QStringLiteral("Resolver Item"));
    // The busy page also covers the form during a save, so the choice and the notes can't be
    // edited while they are being sent.
    pages_->setCurrentIndex(loading_ || saving_ ? 0 : 1);
}

// An unreadable id, a failed request and a reply that can't be read all end in the same catch: a
// toast, then back to the list. record_ is assigned only after a successful read, so it stays
// empty on failure.
QCoro::Task<void> ResolverDamagedStockScreen::_cargarDatos() {
    QPointer<ResolverDamagedStockScreen> self(this);
    try {
        // No request is made for an id that isn't a number; the throw takes it to the common error
        // exit.
        const std::optional<qint64> id = json_readers::parseInteger(idText_);
        if (!id) throw JsonReadError(QStringLiteral("el identificador \"") + idText_ + QStringLiteral("\" no es un número"));
        auto request = service_.obtenerDamagedStockPorId(*id);
        const Json reply = co_await request;
        // The screen may have been destroyed during the wait. Members, record_ included, must not
        // be touched before this test.
        if (!self) co_return;
        record_ = dsm::DamagedStock::fromJson(reply);
    } catch (const std::exception& e) {
        // A request can also fail after the screen is gone, so the error path needs the same test.
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error cargando datos: ") + apiErrorText(e), true);
        Navigator::back(QStringLiteral("/damaged-stock"));
        co_return;
    }
    // The field starts with the saved notes, and the save sends whatever it holds: left alone they
    // go back trimmed, and a cleared field sends an empty text.
    notas_->setPlainText(record_->notas.value_or(QString()));
    // Cleared before refresh(), which reads it to decide whether the form can be shown.
    loading_ = false;
    buildInfo();
    refresh();
}

// Runs from the button press to the reply; saving_ is raised before the first wait and lowered at
// the end on success and failure alike.
QCoro::Task<void> ResolverDamagedStockScreen::_guardar() {
    // A second press during a save does nothing, and without a record there is no id to resolve.
    if (saving_ || !record_) co_return;
    // Validated before saving_ is raised, so an early return leaves no flag to undo.
    if (!resultadoRow_->validate()) co_return;
    saving_ = true;
    refresh();
    // Kept in a local so that the success text names the same result that was sent.
    const QString elegido = resultado();
    Json body = Json::object();
    body["resultado"] = elegido.toStdString();
    // Notes of nothing but blanks are sent as an empty string, not left out.
    body["notas"] = notas_->toPlainText().trimmed().toStdString();
    QPointer<ResolverDamagedStockScreen> self(this);
    try {
        auto request = service_.resolverStock(record_->id, std::move(body));
        const DamagedStockService::Reply reply = co_await request;
        if (!self) co_return;
        // Empty for any 2xx, so a reply without a readable message still counts as resolved.
        const QString falla = dst::fallaEscritura(reply);
        if (!falla.isEmpty()) {
            // A refusal keeps the form, to be sent again.
            ToastService::show(this, QStringLiteral("Error al resolver: ") + falla, true);
        } else {
            // The backend's own message wins; without one, the text follows the result that was
            // sent.
            const QString mensaje = dst::mensajeDe(reply.data);
            ToastService::show(this, !mensaje.isEmpty()      ? mensaje
                                     : esRecuperado(elegido) ? QStringLiteral("Item recuperado exitosamente")
                                                             : QStringLiteral("Item marcado como desechado"));
            Navigator::back(QStringLiteral("/damaged-stock"));
        }
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error al resolver: ") + apiErrorText(e), true);
    }
    // Tested again because the catch above also falls through to here when the screen is gone.
    if (!self) co_return;
    // After a failure this brings the form back with the choice and the notes as the user left
    // them.
    saving_ = false;
    refresh();
}

#include "moc_resolver_damaged_stock_screen.cpp"
