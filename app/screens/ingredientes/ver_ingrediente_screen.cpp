/*
 * Shows one ingredient with its stock per branch and, for a composite one, its components, with
 * ways to duplicate it, see its movements and transfer stock. _cargar() reads the record and then
 * the branches into state_, and refresh() turns that state into the page to show. The record page
 * is not updated in place: each refresh that shows it builds a new one with buildContent(), which
 * also refills the label and button lists. A finished transfer leads back to _cargar(), so the
 * stocks shown come from a new read.
 */
#include "screens/ingredientes/ver_ingrediente_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/api_error.h"
#include "core/formatters.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "models/json_readers.h"
#include "screens/ingredientes/ingrediente_fila.h"
#include "screens/ingredientes/transfer_ingredient_dialog.h"
#include "services/ingredientes_service.h"
#include "services/productos_service.h"
#include "utils/theme_style.h"
#include "widgets/record_pages.h"
#include "widgets/title_bar.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;
namespace fila = ingrediente_fila;

namespace {

// Gives back two things: the frame as the result and its layout through `column`, which is written
// unconditionally and must not be null.
QFrame* verIngredienteCard(QWidget* parent, QVBoxLayout** column) {
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    *column = col;
    return card;
}

// One label row: the label and ": " in bold, then the value ("-" when absent).
QWidget* _kv(const QString& label, const Json& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(makePlainLabel(label + QStringLiteral(": "), row, {.bold = true}));
    auto* v = new QLabel(value.is_null() ? QStringLiteral("-") : json_readers::textOrEmpty(value), row);
    // The text comes from the record. With the default format QLabel would guess, and a value that
    // looks like markup would be rendered instead of shown as written.
    v->setTextFormat(Qt::PlainText);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(v, 1);
    return row;
}

// The icon takes its colour from the parent's palette when the button is made, so `parent` must
// not be null and a later palette change does not recolour it.
QPushButton* verIngredienteButton(const QString& icon, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::icon(icon, parent->palette().color(QPalette::ButtonText), 18), text, parent);
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

VerIngredienteScreen::VerIngredienteScreen(IngredientesService& service, ProductosService& productos, qint64 id,
                                           const SessionView& session, QWidget* parent)
    : QWidget(parent), service_(service), productos_(productos), session_(session), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleRow =
        makeBackTitleBar(QStringLiteral("Detalle de Ingrediente"), this, TitlePlace::RestOfRow);
    QHBoxLayout* bar = titleRow.row;
    back_ = titleRow.back;
    duplicar_ = verIngredienteButton(QStringLiteral("content_copy"), QStringLiteral("Duplicar"), this);
    duplicar_->setToolTip(QStringLiteral("Duplicar"));
    // Stays hidden until refresh() finds a loaded record, since there is nothing to duplicate
    // before that.
    duplicar_->hide();
    bar->addWidget(duplicar_);
    col->addLayout(bar);

    pages_ = new RecordPages(QStringLiteral("No se encontró el ingrediente"), this);
    // _cargar() does not set `loading` itself. It is set and drawn here first, so that the failed
    // page gives way before the new request starts.
    connect(pages_, &RecordPages::retryRequested, this, [this] {
        state_.loading = true;
        refresh();
        _cargar();
    });
    scroll_ = new QScrollArea(pages_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    pages_->setRecordPage(scroll_);
    col->addWidget(pages_, 1);

    connect(back_, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/ingredientes")); });
    connect(duplicar_, &QPushButton::clicked, this,
            [this] { Navigator::go(QStringLiteral("/ingredientes/nuevo?duplicar=") + QString::number(id_)); });

    // refresh() uses the button, the pages and the scroll area, so it can run only after all of
    // them are built. It shows the state before the read, and _cargar() refreshes again at its
    // end.
    refresh();
    _cargar();
}

VerIngredienteScreen::~VerIngredienteScreen() = default;

QWidget* VerIngredienteScreen::currentPage() const { return pages_->currentWidget(); }
QWidget* VerIngredienteScreen::loadingPage() const { return pages_->loadingPage(); }
QLabel* VerIngredienteScreen::notFoundLabel() const { return pages_->notFoundLabel(); }
QWidget* VerIngredienteScreen::failedPage() const { return pages_->failedPage(); }
QLabel* VerIngredienteScreen::failedLabel() const { return pages_->failedLabel(); }

// Reads the record, then the branches, and refreshes once after both, so the record appears only
// when the second read has ended too. It leaves `loading` alone at the start: in a reload after a
// transfer the old page stays visible until the new data is in.
QCoro::Task<void> VerIngredienteScreen::_cargar() {
    // The screen can be deleted while a reply is awaited. `self` is therefore checked after each
    // wait, on the failure paths too, before a member is touched.
    QPointer<VerIngredienteScreen> self(this);
    try {
        QCoro::Task<Json> request = service_.obtenerIngrediente(id_);
        const Json reply = co_await std::move(request);
        if (!self) co_return;
        // Thrown into the handler below, so a reply of the wrong shape gets the same toast and
        // error page as a failed request.
        if (!reply.is_object()) throw std::runtime_error("Respuesta invalida del servidor");
        state_.ingrediente = reply;
        state_.loadError.clear();
        const Json& stocks = fieldOrNull(reply, "sucursales");
        // Anything but an array becomes an empty one, so buildContent() and transferir() can rely
        // on its size and indices.
        state_.stocks = stocks.is_array() ? stocks : Json::array();
        // The branches serve only the transfer, whose dialog reads them again (and says
        // why it cannot) when this read failed.
        try {
            // The inner try keeps a failure here from reaching the outer handler: the ingredient
            // stays loaded and the branches keep their former value.
            QCoro::Task<Json> lookups = sds::leerSucursales(productos_);
            Json sucursales = co_await std::move(lookups);
            if (!self) co_return;
            state_.sucursales = std::move(sucursales);
        } catch (const std::exception&) {
            if (!self) co_return;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error cargando ingrediente: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        // Only a record the backend says is missing is "not found"; any other failure
        // of its read says why, with "Reintentar".
        const auto* http = dynamic_cast<const HttpError*>(&e);
        // When a record is already held, a failed reload changes no error state: the old record
        // stays on view and only the toast tells of the failure. On a first read, a 404 leaves the
        // text empty, while a 500 or an exception that is not an HttpError stores the message.
        if (!state_.ingrediente.is_object()) state_.loadError = http && http->status == 404 ? QString() : texto;
    }
    if (!self) co_return;
    state_.loading = false;
    refresh();
}

// Brings the visible page in line with state_. Unless showUnlessFound() returns true, it stops
// before the record page is touched.
void VerIngredienteScreen::refresh() {
    const bool loaded = state_.ingrediente.is_object();
    duplicar_->setVisible(!state_.loading && loaded);
    if (!pages_->showUnlessFound(state_.loading, loaded, state_.loadError)) return;
    // The scroll position survives a reload.
    const int y = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    // setWidget() would delete the previous page on the spot. Taking it out first and using
    // deleteLater() leaves it alive until the event loop runs, so a handler of one of its buttons
    // can still finish.
    QWidget* old = scroll_->takeWidget();
    content_ = buildContent();
    scroll_->setWidget(content_);
    if (old) old->deleteLater();
    pages_->showRecord();
    // The scroll bar limits the value to its range, so a page that has become shorter ends up at
    // its bottom rather than at the old position.
    scroll_->verticalScrollBar()->setValue(y);
}

// Builds the record page from state_ and returns it without a parent; refresh() hands it to the
// scroll area, which then owns it.
QWidget* VerIngredienteScreen::buildContent() {
    const Json& ing = state_.ingrediente;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // These lists point to widgets of the previous page, which is about to be deleted, so they are
    // emptied before new ones are added. `componentes_` is reset as well because only a composite
    // ingredient sets it again below.
    transferir_.clear();
    stockLines_.clear();
    componentLines_.clear();
    componentes_ = nullptr;

    QVBoxLayout* c1 = nullptr;
    QFrame* datos = verIngredienteCard(page, &c1);
    c1->addWidget(
        makePlainLabel(json_readers::textOrEmpty(fieldOrNull(ing, "nombre")), datos, {.bold = true, .scale = 1.4}));
    c1->addWidget(_kv(QStringLiteral("ID"), fieldOrNull(ing, "id"), datos));
    // The unit's name is read from the nested "unidades" record, and _kv() shows "-" when it comes
    // back null.
    c1->addWidget(_kv(QStringLiteral("Unidad"), fieldOrNull(fieldOrNull(ing, "unidades"), "nombre"), datos));
    c1->addWidget(_kv(QStringLiteral("Tipo"), fieldOrNull(ing, "tipo"), datos));
    movimientos_ = verIngredienteButton(QStringLiteral("inventory"), QStringLiteral("Ver movimientos"), datos);
    connect(movimientos_, &QPushButton::clicked, this, [this] {
        Navigator::go(QStringLiteral("/ingredientes/") + QString::number(id_) + QStringLiteral("/movimientos"));
    });
    auto* movRow = new QHBoxLayout();
    movRow->addWidget(movimientos_);
    movRow->addStretch();
    c1->addLayout(movRow);
    col->addWidget(datos);

    QVBoxLayout* c2 = nullptr;
    QFrame* stocks = verIngredienteCard(page, &c2);
    c2->addWidget(makePlainLabel(QStringLiteral("Stocks por Sucursal"), stocks, {.bold = true}));
    if (state_.stocks.empty()) c2->addWidget(new QLabel(QStringLiteral("Sin stocks registrados"), stocks));
    for (size_t i = 0; i < state_.stocks.size(); ++i) {
        const Json& row = state_.stocks[i];
        auto* line = new QHBoxLayout();
        const Json& nombre = fieldOrNull(fieldOrNull(row, "sucursal"), "nombre");
        auto* branch = new QLabel(nombre.is_null() ? QStringLiteral("-") : json_readers::textOrEmpty(nombre), stocks);
        auto* qty = new QLabel(Formatters::formatQty(fieldOrNull(row, "existencias")), stocks);
        line->addWidget(branch, 1);
        line->addWidget(qty);
        // A transfer moves stock between branches: the same right as on the list.
        if (session_.hasPermission(QStringLiteral("transferencias.crear"))) {
            QPushButton* t = verIngredienteButton(QStringLiteral("swap_horiz"), QStringLiteral("Transferir"), stocks);
            t->setAccessibleDescription(QStringLiteral("Desde ") + branch->text());
            // The button keeps the position and not the row itself. transferir() looks the row up
            // in state_.stocks at the click and checks the range first.
            const int index = static_cast<int>(i);
            connect(t, &QPushButton::clicked, this, [this, index] { transferir(index); });
            line->addWidget(t);
            transferir_ << t;
        }
        c2->addLayout(line);
        // One pair for each stock row, in the order of state_.stocks, whether or not the row has a
        // transfer button.
        stockLines_ << qMakePair(branch, qty);
    }
    col->addWidget(stocks);

    // The comparison is exact, capitals included. For any other type there is no card,
    // `componentes_` stays null and componentLines() is empty.
    if (json_readers::textOrEmpty(fieldOrNull(ing, "tipo")) == QLatin1String("Compuesto")) {
        QVBoxLayout* c3 = nullptr;
        QFrame* comps = verIngredienteCard(page, &c3);
        c3->setSpacing(6);
        c3->addWidget(makePlainLabel(QStringLiteral("Componentes"), comps, {.bold = true}));
        const Json& lista = fieldOrNull(ing, "componentes");
        if (!lista.is_array() || lista.empty()) c3->addWidget(new QLabel(QStringLiteral("Sin componentes"), comps));
        if (lista.is_array()) {
            for (const Json& entry : lista) {
                if (!entry.is_object()) continue;  // an entry that is not a record shows nothing
                // An entry may carry the ingredient as a nested record or be that record itself.
                // {"ingrediente": {"nombre": "Harina"}, "cantidad": 2} takes the name from the
                // nested record, and {"nombre": "Sal", "pivot": {"cantidad": 3}} takes it from the
                // entry.
                const Json& anidado = fieldOrNull(entry, "ingrediente");
                const Json& registro = anidado.is_object() ? anidado : entry;
                const Json& nombre = fieldOrNull(registro, "nombre");
                const QString unidad = fila::unidadCorta(registro);
                // A copy, because it may be replaced. The entry's own quantity wins and "pivot" is
                // asked only when that is null, so a quantity of 0 is kept. In the second example
                // above the 3 comes from "pivot".
                Json cantidad = fieldOrNull(entry, "cantidad");
                if (cantidad.is_null()) cantidad = fieldOrNull(fieldOrNull(entry, "pivot"), "cantidad");
                const QString qtyText =
                    (cantidad.is_null() ? QStringLiteral("-") : Formatters::formatQty(cantidad)) + fila::sufijoUnidad(unidad);
                auto* line = new QHBoxLayout();
                auto* name = new QLabel(nombre.is_null() ? QStringLiteral("-") : json_readers::textOrEmpty(nombre), comps);
                QFont f = name->font();
                f.setWeight(QFont::Medium);
                name->setFont(f);
                auto* qty = new QLabel(qtyText, comps);
                line->addWidget(name, 1);
                line->addWidget(qty);
                c3->addLayout(line);
                componentLines_ << qMakePair(name, qty);
            }
        }
        componentes_ = comps;
        col->addWidget(comps);
    }

    volverBottom_ = verIngredienteButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), page);
    // Does the same as the back button in the title bar, but belongs to the record page and is
    // made anew with it.
    connect(volverBottom_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/ingredientes")); });
    auto* volverRow = new QHBoxLayout();
    volverRow->addStretch();
    volverRow->addWidget(volverBottom_);
    volverRow->addStretch();
    col->addLayout(volverRow);
    col->addStretch();
    return page;
}

// Reads the texts back from the labels, so it gives what is on the page and not what is in state_.
// A branch "Centro" whose quantity label shows 12 gives "Centro|12".
QStringList VerIngredienteScreen::stockLines() const {
    QStringList out;
    for (const auto& l : stockLines_) out << l.first->text() + QLatin1Char('|') + l.second->text();
    return out;
}

// Same form as stockLines(), with the component's name before the bar and its quantity with the
// unit suffix after it.
QStringList VerIngredienteScreen::componentLines() const {
    QStringList out;
    for (const auto& l : componentLines_) out << l.first->text() + QLatin1Char('|') + l.second->text();
    return out;
}

// Repeats the permission check made when the buttons were built, so a direct call is held to the
// same right. An index outside the current stocks ends it without a dialog.
QCoro::Task<void> VerIngredienteScreen::transferir(int index) {
    if (!session_.hasPermission(QStringLiteral("transferencias.crear"))) co_return;
    if (index < 0 || index >= static_cast<int>(state_.stocks.size())) co_return;
    QPointer<VerIngredienteScreen> self(this);
    // Holds a QPointer and not `this`, since the screen may be gone when the transfer reports
    // success. The task from _cargar() is dropped on purpose, as it runs on without being awaited.
    auto onDone = [self] {
        if (self) self->_cargar();
    };
    // show() takes the row and the branches by value, so a reload that replaces state_.stocks does
    // not change what the open dialog was given.
    QCoro::Task<void> dialog = TransferIngredientDialog::show(this, state_.stocks[static_cast<size_t>(index)],
                                                              service_, state_.sucursales, onDone, &productos_);
    co_await std::move(dialog);
}

#include "moc_ver_ingrediente_screen.cpp"
