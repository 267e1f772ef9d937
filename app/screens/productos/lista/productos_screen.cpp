/*
 * Shows the product list as a table or as cards, with filters, paging and per-product actions,
 * either for one business view or as a read-only global query. The filter controls write into
 * state_, and obtenerProductos turns state_ into a request, puts the reply in the model and
 * refreshes the view. Permissions and state_ decide which actions a row offers, and runAction
 * carries out the chosen one by navigating, asking or opening a dialog. Network work runs in
 * coroutines that check the screen still exists after each wait before touching it, and list loads
 * are numbered so that the newest one wins.
 */
#include "screens/productos/lista/productos_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "screens/productos/lista/exportar_productos_dialog.h"
#include "screens/productos/lista/producto_card.h"
#include "screens/productos/lista/producto_display.h"
#include "screens/productos/lista/productos_table_model.h"
#include "screens/productos/lista/proyeccion_ganancias_dialog.h"
#include "screens/productos/stock/stock_dialog_openers.h"
#include "core/auth_service.h"
#include "services/empresa_service.h"
#include "services/empresa_actual.h"
#include "core/http_client.h"
#include "services/productos_service.h"
#include "core/toast_service.h"
#include "core/api_error.h"
#include "core/navigator.h"
#include "widgets/collapsible_filters.h"
#include "widgets/confirm_dialog.h"
#include "widgets/history_dialog.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/retry_bar.h"
#include "widgets/table_cards_view.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "models/empresas_model.h"

namespace pd = productos_display;

namespace {

// Each text is both the label and the value: it is stored in state_.orden, sent to the service and
// written into the query string. Rewording one for display therefore changes the request too.
const QStringList kOrdenes = {QStringLiteral("Fecha creado Desc"), QStringLiteral("Fecha creado Asc"),
                              QStringLiteral("Precio Asc"), QStringLiteral("Precio Desc")};
// The first of each pair is the value kept in state_.vista, the second is what the user reads.
// usarVistaTabla tests for "tabla" and "movil"; anything else, such as "auto", follows the width.
const QList<QPair<QString, QString>> kVistas = {{QStringLiteral("auto"), QStringLiteral("Automatica")},
                                                {QStringLiteral("movil"), QStringLiteral("Vista movil (cards)")},
                                                {QStringLiteral("tabla"), QStringLiteral("Tabla con scroll horizontal")}};
// Compared with a strict less-than: 799 px is narrow, 800 px is wide. Both the filter layout and
// the automatic choice between table and cards hang on it.
constexpr int kNarrowWidth = 800;

// The openers are kept in stock_dialogs, not in the screen, and may be empty. abrirTransferencia
// and abrirProduccion test them before the call and show a toast if none was set.
const stock_dialogs::Opener& transferOpener() { return stock_dialogs::transfer(); }
const stock_dialogs::Opener& produceOpener() { return stock_dialogs::produce(); }

// Keys and values encoded as in a form: unreserved marks kept, blanks as "+".
QString formEncode(const QString& s) {
    // Blanks are swapped only after encoding, so a typed plus cannot be confused with one: "a b+c"
    // becomes "a%20b%2Bc" and then "a+b%2Bc". A typed "%20" is not touched, since its percent sign
    // has already become "%25".
    return QString::fromLatin1(QUrl::toPercentEncoding(s, QByteArray(), QByteArray("+"))).replace(QLatin1String("%20"), QLatin1String("+"));
}

// Ids may arrive as strings or numbers; both become the plain text used in combo data and paths,
// so 12 and "12" both give 12. A string must not go through dump, which would keep its quotes.
// Null gives an empty text.
QString productoIdText(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return {};
    return QString::fromStdString(v.dump());
}

// An empty value and "all" both mean no filter, so buildVerProductoUri leaves either out of the
// address.
bool isAll(const QString& v) { return v.isEmpty() || v == QLatin1String("all"); }

}  // namespace

void ProductosScreen::setTransferOpener(StockDialogOpener opener) { stock_dialogs::setTransfer(std::move(opener)); }
void ProductosScreen::setProduceOpener(StockDialogOpener opener) { stock_dialogs::setProduce(std::move(opener)); }

ProductosScreen::ProductosScreen(HttpClient* client, AuthService& auth, bool consultaGlobal, const QUrlQuery& query,
                                 QWidget* parent)
    : QWidget(parent), client_(client), auth_(auth), consultaGlobal_(consultaGlobal), query_(query) {
    // The screen takes ownership of the client. Members are destroyed before child objects, so the
    // two services holding a reference to it are gone by the time it is deleted.
    client->setParent(this);
    service_ = std::make_unique<ProductosService>(*client);
    empresa_ = std::make_unique<EmpresaService>(*client);
    setObjectName(QStringLiteral("ProductosScreen"));
    // Must come before the loads below: they write to the combos, the model, the view and the
    // retry bar created here.
    buildUi();

    // Start: the restricted branch, the lookups (with the company record), then, once
    // shown, the filters of the query string and their page.
    if (!consultaGlobal_) aplicarSucursalRestringida(nullptr);
    cargarActividadEconomica();
    cargarFiltrosIniciales();
    // Runs on the next turn of the event loop, when the constructor has returned. With this as
    // context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, &ProductosScreen::restoreFromQuery);
}

// A reference into the model, not a copy: the next successful load replaces what it shows.
const Json& ProductosScreen::rows() const { return model_->rows(); }

// Defaulted here, where the service classes are complete types, as unique_ptr needs in order to
// delete them.
ProductosScreen::~ProductosScreen() = default;

// --- permissions and view choice ------------------------------------------------------

bool ProductosScreen::mostrarFiltroSucursal() const { return !consultaGlobal_ && auth_.hasRole(); }
bool ProductosScreen::mostrarBotonAgregarProducto() const {
    return !consultaGlobal_ && auth_.hasPermission(QStringLiteral("productos.crear"));
}
// True when the list spans branches rather than one. The table columns and the cards are both
// built from this answer, so it is asked again at each load and for each card.
bool ProductosScreen::totalizar() const { return consultaGlobal_ || state_.sucursal == QLatin1String("all"); }
bool ProductosScreen::isNarrow() const { return width() < kNarrowWidth; }
// An explicit choice by the user wins over the width; only the automatic setting looks at narrow.
bool ProductosScreen::usarVistaTabla(bool narrow) const {
    if (state_.vista == QLatin1String("tabla")) return true;
    if (state_.vista == QLatin1String("movil")) return false;
    return !narrow;
}
bool ProductosScreen::filterPanelShown() const { return filters_->isNarrow(); }
QWidget* ProductosScreen::cardsArea() const { return view_->cardsPage(); }
// Table and cards share one pager, so this and cardsPager return the same widget.
PagerBar* ProductosScreen::tablePager() const { return view_->pager(); }
PagerBar* ProductosScreen::cardsPager() const { return view_->pager(); }

// Pairs of action name and enabled flag, in the order they are added. An action the user has no
// permission for is left out, while one that is only impossible just now stays in the list but
// disabled. The global query offers none.
QList<QPair<QString, bool>> ProductosScreen::tableActions(const Json& row) const {
    QList<QPair<QString, bool>> out;
    if (consultaGlobal_) return out;
    // Only a positive id counts as a real product; without one, duplicating and deleting are
    // disabled.
    const bool idOk = pd::idOf(row) > 0;
    if (auth_.hasPermission(QStringLiteral("productos.ver"))) out.append({QStringLiteral("Ver"), true});
    out.append({QStringLiteral("Movimientos"), true});
    if (auth_.hasPermission(QStringLiteral("productos.editar"))) out.append({QStringLiteral("Editar"), true});
    if (auth_.hasPermission(QStringLiteral("productos.crear"))) out.append({QStringLiteral("Duplicar"), idOk});
    // Disabled while any deletion is under way, not just for the row concerned, because
    // state_.eliminando belongs to the whole screen.
    if (auth_.hasPermission(QStringLiteral("productos.eliminar")))
        out.append({QStringLiteral("Eliminar"), idOk && !state_.eliminando});
    // esRestaurante is filled in by cargarActividadEconomica, possibly after the rows are shown,
    // which is why that method refreshes them.
    if (state_.esRestaurante && pd::producible(row) && auth_.hasPermission(QStringLiteral("productos.editar")))
        out.append({QStringLiteral("Producir"), true});
    {
        const QString tipo = pd::text(row, "tipo");
        const bool tipoOk = tipo != QLatin1String("Ingrediente") && tipo != QLatin1String("Servicio");
        // A row that has no stock field is read as null. A stock of exactly -1 rules out
        // "Transferir", while zero does not.
        const double stock = pd::number(row.is_object() && row.contains("existencias") ? row["existencias"] : Json());
        if (auth_.hasPermission(QStringLiteral("transferencias.crear")) && tipoOk && stock != -1.0)
            out.append({QStringLiteral("Transferir"), true});
    }
    return out;
}

// The card counterpart of tableActions, with its own order and its own transfer test from
// pd::puedeTransferir. A new action has to be added in both lists and handled in runAction.
QList<QPair<QString, bool>> ProductosScreen::cardMenuEntries(const Json& row) const {
    QList<QPair<QString, bool>> out;
    if (!mostrarAccionesProducto()) return out;
    const bool idOk = pd::idOf(row) > 0;
    if (auth_.hasPermission(QStringLiteral("productos.ver"))) out.append({QStringLiteral("Ver"), true});
    if (auth_.hasPermission(QStringLiteral("productos.editar"))) out.append({QStringLiteral("Editar"), true});
    if (auth_.hasPermission(QStringLiteral("productos.crear"))) out.append({QStringLiteral("Duplicar"), true});
    if (auth_.hasPermission(QStringLiteral("productos.eliminar")))
        out.append({QStringLiteral("Eliminar"), idOk && !state_.eliminando});
    out.append({QStringLiteral("Movimientos"), true});
    if (state_.esRestaurante && pd::producible(row) && auth_.hasPermission(QStringLiteral("productos.editar")))
        out.append({QStringLiteral("Producir"), true});
    if (auth_.hasPermission(QStringLiteral("transferencias.crear")) && pd::puedeTransferir(row))
        out.append({QStringLiteral("Transferir"), true});
    return out;
}

// Takes the names produced by tableActions and cardMenuEntries, plus "Historial" from the table's
// separate history action. A name it does not know does nothing, so the texts must match exactly.
void ProductosScreen::runAction(const Json& row, const QString& name, bool fromCard) {
    const long long id = pd::idOf(row);
    const QString nombre = pd::text(row, "nombre");
    if (name == QLatin1String("Ver")) return Navigator::go(buildVerProductoUri(id));
    if (name == QLatin1String("Editar"))
        return Navigator::go(QStringLiteral("/productos/editar/") + productoIdText(row.is_object() && row.contains("id") ? row["id"] : Json()));
    if (name == QLatin1String("Eliminar")) {
        // Tested again although the action may have been disabled: the offer was worked out
        // earlier, and a deletion may have begun since.
        if (id > 0 && !state_.eliminando) eliminarProducto(id, nombre);
        return;
    }
    if (name == QLatin1String("Historial")) {
        if (id > 0) abrirHistorialProducto(id, nombre);
        return;
    }
    // The card menu's other entries act once the menu has closed, if the card is still shown.
    auto act = [this, row, id, name, fromCard] {
        // The closure holds its own copy of the row, so it still describes the chosen product if
        // the list is reloaded before it runs.
        if (name == QLatin1String("Duplicar")) Navigator::go(QStringLiteral("/productos/nuevo?duplicar=") + QString::number(id));
        else if (name == QLatin1String("Movimientos"))
            Navigator::go(QStringLiteral("/productos/") + QString::number(id) + QStringLiteral("/movimientos"));
        else if (name == QLatin1String("Producir")) abrirProduccion(row);
        else if (name == QLatin1String("Transferir")) abrirTransferencia(row, !fromCard);
    };
    if (fromCard) {
        // The pointer turns null if the cards page is destroyed before the timer fires, and the
        // visibility test covers a switch to the table in the meantime.
        QPointer<QWidget> cards = view_->cardsPage();
        QTimer::singleShot(0, this, [cards, act] {
            if (cards && cards->isVisible()) act();
        });
    } else {
        act();
    }
}

// --- start-up -------------------------------------------------------------------------

void ProductosScreen::aplicarSucursalRestringida(const Json* available) {
    // The user's own branch comes first. Only a user with neither branch nor role falls back to
    // the first branch in the list, and that needs the lookups, so the constructor passes null and
    // gets just the first rule. With no candidate, state_.sucursal is left as it was.
    QString candidate;
    if (const auto& u = auth_.user(); u && u->sucursalId) candidate = QString::number(*u->sucursalId);
    if (candidate.isEmpty() && !auth_.hasRole() && available && available->is_array() && !available->empty())
        candidate = productoIdText((*available)[0].is_object() && (*available)[0].contains("id") ? (*available)[0]["id"] : Json());
    if (!candidate.isEmpty()) state_.sucursal = candidate;
}

QCoro::Task<void> ProductosScreen::cargarActividadEconomica() {
    // The screen can be closed during the wait, and the coroutine would then resume with a
    // dangling this. The guarded pointer has to be tested before any member is used.
    QPointer<ProductosScreen> self(this);
    try {
        auto read = EmpresaActual::obtener(empresa_->client());
        const Json reply = co_await read;
        if (!self) co_return;
        const bool esRestaurante = empresas_model::esRestaurante(empresas_model::unwrapEmpresa(reply));
        // Lines and cards are redone only when the answer differs from what they were built with.
        if (esRestaurante != state_.esRestaurante) {
            state_.esRestaurante = esRestaurante;
            model_->refreshLines();  // "Producir" depends on it
            view_->invalidateCards();
        }
        refreshView();
    } catch (...) {
        // Without the company record "Producir" is simply not offered.
    }
}

QCoro::Task<void> ProductosScreen::cargarFiltrosIniciales() {
    QPointer<ProductosScreen> self(this);
    ProductosService* service = service_.get();
    auto read = readShownOn(filtrosFallo_, [service] { return service->leerTablasForaneas(); },
                            QStringLiteral("Error cargando filtros: "));
    std::optional<Json> leidas = co_await std::move(read);
    // Without a result the earlier lists and combos stay as they are; the retry bar calls this
    // method again on request.
    if (!self || !leidas) co_return;
    const Json& tablas = *leidas;
    // Remembered so the end of the method can tell whether the lookups changed the branch.
    const QString antes = state_.sucursal;
    // A missing key or a value that is not an array becomes an empty list, so one bad lookup does
    // not spoil the other two.
    auto list = [&](const char* k) { return tablas.contains(k) && tablas[k].is_array() ? tablas[k] : Json::array(); };
    state_.sucursales = list("sucursales");
    state_.categorias = list("categorias");
    state_.marcas = list("marcas");
    if (consultaGlobal_) {
        state_.sucursal = QStringLiteral("all");
    } else if (!auth_.hasRole()) {
        // An administrator keeps the branch his query restored.
        aplicarSucursalRestringida(&state_.sucursales);
    }
    fillCombos();
    // A user without a role may only now have received a branch, and the list loaded at start used
    // the old one. If the branch went from "all" to "3", page 1 is loaded again; if it did not
    // change, the second request is spared.
    if (!consultaGlobal_ && !auth_.hasRole() && state_.sucursal != antes) co_await obtenerProductos(1);
}

void ProductosScreen::restoreFromQuery() {
    // Form-encoded query: a "+" stands for a blank.
    auto q = [&](const char* key) {
        // Asked for still encoded, so that a separator can be told from a real plus: "a%2Bb+c"
        // becomes "a%2Bb%20c" and decodes to "a+b c". Decoding first would turn both into the same
        // sign.
        QString raw = query_.queryItemValue(QString::fromLatin1(key), QUrl::FullyEncoded);
        raw.replace(QLatin1Char('+'), QStringLiteral("%20"));
        return QUrl::fromPercentEncoding(raw.toUtf8());
    };
    bool ok = false;
    int page = q("page").toInt(&ok);
    // A page that is missing or not a number gives page 1.
    if (!ok) page = 1;
    state_.busqueda = q("busqueda");
    if (consultaGlobal_) {
        state_.sucursal = QStringLiteral("all");
    } else if (!auth_.hasRole()) {
        // The query's branch is not read for a user without a role; the branch comes from his
        // account or, failing that, later from the lookups.
        if (const auto& u = auth_.user(); u && u->sucursalId) state_.sucursal = QString::number(*u->sucursalId);
    } else if (!q("sucursal").isEmpty()) {
        state_.sucursal = q("sucursal");
    }
    // Filters absent from the query keep the value state_ already has.
    if (!q("categoria").isEmpty()) state_.categoria = q("categoria");
    if (!q("marca").isEmpty()) state_.marca = q("marca");
    if (!q("orden").isEmpty()) state_.orden = q("orden");
    // The controls follow state_ before the load. Setting them from code starts no search, since
    // the search listens to Enter and the combos to the user's own choice.
    search_->setText(state_.busqueda);
    fillCombos();
    obtenerProductos(page);
}

// --- loading --------------------------------------------------------------------------

QCoro::Task<void> ProductosScreen::obtenerProductos(int page) {
    QPointer<ProductosScreen> self(this);
    // Marks this load as the newest. If page 1 is still on its way as load 1 when page 2 starts as
    // load 2, the late reply finds 1 != 2 and is dropped, so it cannot overwrite page 2.
    const quint64 seq = ++loadSeq_;
    state_.loading = true;
    refreshView();
    QString failed;
    try {
        Json reply = co_await service_->obtenerProductos(state_.categoria, state_.orden, page, state_.sucursal,
                                                         state_.busqueda, state_.marca);
        if (!self || seq != loadSeq_) co_return;  // closed, or a newer load owns the list
        // The whole shape is checked before anything is stored, so a malformed reply leaves the
        // rows and page numbers on screen as they were and ends as an ordinary load error.
        if (!reply.contains("data") || !reply["data"].is_array()) throw std::runtime_error("data no es una lista");
        if (!reply.contains("meta") || !reply["meta"].is_object()) throw std::runtime_error("meta no es un objeto");
        const Json& meta = reply["meta"];
        for (const char* k : {"current_page", "last_page", "total"})
            if (!meta.contains(k) || !meta[k].is_number_integer())
                throw std::runtime_error(std::string(k) + " no es un entero");
        state_.currentPage = meta["current_page"].get<int>();
        state_.lastPage = meta["last_page"].get<int>();
        state_.total = meta["total"].get<long long>();
        // The columns depend on whether several branches are shown, which the filter may have
        // changed, so they are set before the rows. The two callbacks read permissions and state_
        // whenever they are called, not as they stood at this load.
        model_->configure(consultaGlobal_, totalizar(), [this](const Json& r) {
            QList<RowAction> out;
            for (const auto& [n, e] : tableActions(r)) out.append({n, e});
            return out;
        }, [this](const Json& r) -> std::optional<RowAction> {
            // The history action is for users with a role and is absent from the global query; it
            // is disabled for a row without a positive id.
            if (consultaGlobal_ || !auth_.hasRole()) return std::nullopt;
            return RowAction{QStringLiteral("Historial"), pd::idOf(r) > 0};
        });
        model_->setRows(std::move(reply["data"]));  // moved, not copied: a page can hold thousands
        view_->setError({});
    } catch (const std::exception& e) {
        // An overtaken load also fails silently: its error would concern a request the user has
        // already replaced.
        if (!self || seq != loadSeq_) co_return;
        failed = QStringLiteral("Error al obtener productos: ") + apiErrorText(e);
        ToastService::show(this, failed, true);
    }
    // Only the newest load gets this far, so an older one cannot switch off the busy state while
    // another is running.
    state_.loading = false;
    refreshView();
    // Rows already shown stay; a list with none says why instead of "No hay productos".
    if (!failed.isEmpty() && model_->rows().empty()) view_->setError(failed);
    // Emitted after a failed load too, but not for one that was overtaken.
    emit pageShown();
}

// Changes the flag and has both views work out their actions again, since each takes the enabled
// state of "Eliminar" from it.
void ProductosScreen::setEliminando(bool on) {
    state_.eliminando = on;
    model_->refreshLines();
    view_->invalidateCards();
}

// The name is taken by value because the coroutine goes on using its parameters after the caller
// has returned.
QCoro::Task<void> ProductosScreen::eliminarProducto(long long id, QString nombre) {
    if (state_.eliminando) co_return;
    QPointer<ProductosScreen> self(this);
    // "Eliminar" stays off from the question to the reply: one product is not confirmed twice.
    setEliminando(true);
    const QString n = nombre.trimmed();
    const QString text = n.isEmpty()
                             ? QStringLiteral("¿Seguro que deseas eliminar este producto? Esta acción no se puede deshacer.")
                             : QStringLiteral("¿Seguro que deseas eliminar \"") + n +
                                   QStringLiteral("\"? Esta acción no se puede deshacer.");
    const auto answer = co_await ConfirmDialog::ask(this, QStringLiteral("Confirmar eliminación"), text,
                                                    QStringLiteral("Cancelar"), QStringLiteral("Eliminar"), false,
                                                    ConfirmDialog::Tone::Danger);
    if (!self) co_return;
    // A dialog closed without an answer counts as a no, and "Eliminar" has to be switched on again
    // on this path as well.
    if (!answer || !*answer) {
        setEliminando(false);
        co_return;
    }
    try {
        co_await service_->eliminarProducto(id);
        if (!self) co_return;
        // Cleared before the reload, so the actions are available again without waiting for the
        // list.
        setEliminando(false);
        ToastService::show(this, QStringLiteral("Producto eliminado"), false, true);
        // Deleting the last row of a page would leave it empty, so the previous page is loaded:
        // with one row on page 3 it goes to 2, on page 1 it stays at 1. With two or more rows the
        // page is kept.
        const int page = model_->rows().size() > 1 ? state_.currentPage : (state_.currentPage > 1 ? state_.currentPage - 1 : 1);
        co_await obtenerProductos(page);
    } catch (const std::exception& e) {
        if (!self) co_return;
        if (state_.eliminando) setEliminando(false);
        ToastService::show(this, QStringLiteral("Error al eliminar: ") + apiErrorText(e), true);
    }
}

QCoro::Task<void> ProductosScreen::abrirHistorialProducto(long long id, QString nombre) {
    // A product without a name is titled by its id, for example "Historial de Producto #12".
    const QString title = QStringLiteral("Historial de ") +
                          (nombre.isEmpty() ? QStringLiteral("Producto #") + QString::number(id) : nombre);
    co_await HistoryDialog::show(this, service_->listarHistorial(QString::number(id)), title);
}

// The table and the cards reload differently. From the table, the dialog gets a callback for
// success; from a card it gets an empty one, and the list is reloaded once the dialog has ended,
// whatever came of it.
QCoro::Task<void> ProductosScreen::abrirTransferencia(Json row, bool fromTable) {
    QPointer<ProductosScreen> self(this);
    // A second try at the branches; should it fail too, the dialog reads them and says why.
    if (fromTable && state_.sucursales.empty()) {
        try {
            QCoro::Task<Json> read = service_->leerTablasForaneas();
            const Json tablas = co_await std::move(read);
            if (!self) co_return;
            if (tablas.contains("sucursales") && tablas["sucursales"].is_array()) state_.sucursales = tablas["sucursales"];
        } catch (const std::exception&) {
            if (!self) co_return;
        }
    }
    if (!transferOpener()) {
        ToastService::show(this, QStringLiteral("La transferencia de stock no está disponible."), true);
        co_return;
    }
    // Fixed when the dialog opens, so the table's callback returns to that page even if the list
    // has moved on. The callback checks the screen itself, as it may be called late.
    const int page = state_.currentPage;
    auto reload = [self, page] {
        if (self) self->obtenerProductos(page);
    };
    // Named locals: GCC 12 destroys class-type temporaries of an await expression twice.
    std::function<void()> onSuccess = fromTable ? std::function<void()>(reload) : std::function<void()>();
    QCoro::Task<void> dialog = transferOpener()(this, row, *service_, state_.sucursales, std::move(onSuccess));
    co_await std::move(dialog);
    if (self && !fromTable) co_await obtenerProductos(state_.currentPage);
}

void ProductosScreen::abrirProduccion(Json row) {
    if (!produceOpener()) {
        ToastService::show(this, QStringLiteral("La producción no está disponible."), true);
        return;
    }
    QPointer<ProductosScreen> self(this);
    // Nothing is awaited here: the reload hangs on the callback, which reads the current page when
    // it is called, not when the dialog opens.
    produceOpener()(this, row, *service_, state_.sucursales, [self] {
        if (self) self->obtenerProductos(self->state_.currentPage);
    });
}

// Carries the list's filters under the same keys that restoreFromQuery reads, leaving out those
// that are not set. With page 2, search " pan ", branch "3", the default order and nothing else,
// product 15 gives "/productos/ver/15?page=2&busqueda=pan&sucursal=3&orden=Fecha+creado+Desc". The
// chosen view is not carried.
QString ProductosScreen::buildVerProductoUri(long long id) const {
    QStringList q;
    auto add = [&](const QString& k, const QString& v) { q << formEncode(k) + QLatin1Char('=') + formEncode(v); };
    add(QStringLiteral("page"), QString::number(state_.currentPage));
    if (!state_.busqueda.trimmed().isEmpty()) add(QStringLiteral("busqueda"), state_.busqueda.trimmed());
    if (!consultaGlobal_ && !isAll(state_.sucursal)) add(QStringLiteral("sucursal"), state_.sucursal);
    if (!isAll(state_.categoria)) add(QStringLiteral("categoria"), state_.categoria);
    if (!isAll(state_.marca)) add(QStringLiteral("marca"), state_.marca);
    if (!state_.orden.isEmpty()) add(QStringLiteral("orden"), state_.orden);
    if (consultaGlobal_) add(QStringLiteral("origen"), QStringLiteral("consulta-global"));
    return QStringLiteral("/productos/ver/") + QString::number(id) + QLatin1Char('?') + q.join(QLatin1Char('&'));
}

void ProductosScreen::openExport() {
    // Uses the filters in state_, so a search text typed but not yet confirmed with Enter has no
    // effect on the export.
    ExportProductosDialog::show(state_.busqueda, state_.categoria, state_.marca, state_.sucursal, this, *service_);
}

void ProductosScreen::openProyeccion() {
    GananciaProyeccionDialog::show(this, *service_, state_.busqueda, state_.categoria, state_.marca, state_.orden,
                                   state_.sucursal);
}

// --- view -----------------------------------------------------------------------------

void ProductosScreen::buildUi() {
    // Order matters: the filter controls and buttons come first, then the model, then the view
    // built on it, and the calls at the end need them all.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);

    auto* bar = new QHBoxLayout();
    if (consultaGlobal_) {
        auto* back = new QToolButton(this);
        back->setText(QStringLiteral("←"));
        back->setToolTip(QStringLiteral("Volver a productos"));
        back->setAccessibleName(QStringLiteral("Volver a productos"));
        connect(back, &QToolButton::clicked, this, [] { Navigator::go(QStringLiteral("/productos")); });
        bar->addWidget(back);
    }
    title_ = makeScreenTitle(consultaGlobal_ ? QStringLiteral("Consulta Global de Productos") : QStringLiteral("Productos"),
                             this);
    bar->addWidget(title_, 1);
    auto* refresh = new QToolButton(this);
    refresh->setText(QStringLiteral("⟳"));
    refresh->setToolTip(QStringLiteral("Actualizar"));
    refresh->setAccessibleName(QStringLiteral("Actualizar"));
    connect(refresh, &QToolButton::clicked, this, [this] { obtenerProductos(state_.currentPage); });
    bar->addWidget(refresh);
    col->addLayout(bar);
    // The filters' lookups (branches, categories, brands), told above them with "Reintentar"
    // when they failed, so that empty drop-downs are never taken for a business without any.
    filtrosFallo_ = new RetryBar(this);
    col->addWidget(filtrosFallo_);
    // A retry repeats all three lookups, and with them the choice of branch for a user without a
    // role.
    connect(filtrosFallo_, &RetryBar::retryRequested, this, [this] { cargarFiltrosIniciales(); });

    // Filters: one set of controls, laid out as a bar or as a collapsible panel.
    filters_ = new CollapsibleFilters(this);
    QWidget* filtersBody = filters_->body();
    connect(filters_, &CollapsibleFilters::toggled, this, [this](bool on) { state_.filtrosExpandidos = on; });

    search_ = new QLineEdit(filtersBody);
    search_->setPlaceholderText(QStringLiteral("Buscar producto..."));
    search_->setAccessibleName(QStringLiteral("Buscar producto..."));
    search_->setClearButtonEnabled(true);
    // The magnifier from the icon font: icon themes do not all have "edit-find".
    QAction* lupa = search_->addAction(MaterialIcons::icon(QStringLiteral("search"), themeIconColor(), 18),
                                       QLineEdit::LeadingPosition);
    lupa->setText(QStringLiteral("Buscar"));
    // The typed text reaches state_ only on Enter, so keystrokes cause no requests. A new search
    // starts at page 1, because the old page number may not exist in the new result.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        state_.busqueda = search_->text();
        obtenerProductos(1);
    });
    auto combo = [&](const QString& name, int width) {
        auto* c = new QComboBox(filtersBody);
        c->setAccessibleName(name);
        c->setMinimumWidth(width);
        return c;
    };
    sucursalCombo_ = combo(QStringLiteral("Sucursal"), 200);
    categoriaCombo_ = combo(QStringLiteral("Categoría"), 200);
    marcaCombo_ = combo(QStringLiteral("Marca"), 200);
    ordenCombo_ = combo(QStringLiteral("Orden"), 180);
    vistaCombo_ = combo(QStringLiteral("Vista de registros"), 180);
    for (const QString& o : kOrdenes) ordenCombo_->addItem(o, o);
    for (const auto& [v, l] : kVistas) vistaCombo_->addItem(l, v);
    // The combo is created in every case, so that fillCombos and layoutFilters can use it without
    // a test; it is just hidden where the user may not choose a branch.
    sucursalCombo_->setVisible(mostrarFiltroSucursal());

    // Ties one combo to one field of state_ through a member pointer. An entry without data stores
    // the fallback, and reload tells filters that need a new request from those that only change
    // the display.
    auto onFilter = [this](QComboBox* c, QString State::*field, const QString& fallback, bool reload) {
        connect(c, &QComboBox::activated, this, [this, c, field, fallback, reload](int) {
            if (updatingCombos_) return;
            const QString v = c->currentData().toString();
            state_.*field = v.isEmpty() ? fallback : v;
            if (reload) obtenerProductos(1);
            else refreshView();
        });
    };
    onFilter(sucursalCombo_, &State::sucursal, QStringLiteral("all"), true);
    onFilter(categoriaCombo_, &State::categoria, QStringLiteral("all"), true);
    onFilter(marcaCombo_, &State::marca, QStringLiteral("all"), true);
    onFilter(ordenCombo_, &State::orden, QStringLiteral("Fecha creado Desc"), true);
    // Changing the view only switches between table and cards over the rows already loaded, so no
    // request is made.
    onFilter(vistaCombo_, &State::vista, QStringLiteral("auto"), false);

    // The two buttons are created only where allowed, and layoutFilters passes over one that does
    // not exist.
    if (mostrarBotonConsultaGlobal()) {
        consultaGlobalButton_ = new QPushButton(MaterialIcons::icon(QStringLiteral("public"), themeIconColor(), 18),
                                                QStringLiteral("Consulta Global"), filters_);
        consultaGlobalButton_->setProperty("variant", QStringLiteral("outlined"));
        consultaGlobalButton_->setAccessibleName(QStringLiteral("Consulta Global"));
        connect(consultaGlobalButton_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/productos/consulta-global")); });
    }
    if (mostrarBotonAgregarProducto()) {
        agregarButton_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), QColor(Qt::white), 18),
                                         QStringLiteral("Agregar Producto"), filters_);
        agregarButton_->setProperty("variant", QStringLiteral("primary"));
        agregarButton_->setAccessibleName(QStringLiteral("Agregar Producto"));
        agregarButton_->setDefault(false);
        connect(agregarButton_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/productos/nuevo")); });
    }
    col->addWidget(filters_);

    // List area: the table or the cards as usarVistaTabla chooses (the screen's width or
    // the user's choice).
    model_ = new ProductosTableModel(this);
    // The view supplies the table, the delegate and the pager; table_ and delegate_ are only
    // shortcuts to its parts.
    view_ = new TableCardsView(model_, this);
    view_->setEmptyText(QStringLiteral("No hay productos disponibles"), TableCardsView::EmptyPlace::Cards);
    view_->emptyLabel()->setObjectName(QStringLiteral("SinProductos"));
    view_->cardsArea()->setObjectName(QStringLiteral("ProductosCards"));
    view_->cardsArea()->layout()->unsetContentsMargins();
    table_ = view_->table();
    table_->setAccessibleName(QStringLiteral("Productos"));
    delegate_ = view_->delegate();
    table_->setMinimumWidth(600);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setTabKeyNavigation(true);
    table_->setWordWrap(true);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Two lines of name and a line of description fit; rows stay within 30 to 70 px.
    table_->verticalHeader()->setDefaultSectionSize(60);
    table_->verticalHeader()->setMinimumSectionSize(30);
    table_->horizontalHeader()->setDefaultSectionSize(130);
    // A reset (another route's column set) gives the sections their default width again.
    auto nameWidth = [this] { table_->setColumnWidth(ProductosTableModel::kNombreSection, 250); };
    // Called once for the sections that exist now; the connection below repeats it after each
    // reset.
    nameWidth();
    connect(model_, &QAbstractItemModel::modelReset, table_, nameWidth);
    // The delegate also opens a row's actions as a menu (Enter, the menu key, a right click).
    connect(delegate_, &RowActionsDelegate::actionTriggered, this, [this](int row, const QString& name) {
        // The row number can date from before a reload that left fewer rows, so it is checked. The
        // size is cast to int because comparing a negative row with an unsigned size would go
        // wrong.
        if (row >= 0 && row < static_cast<int>(model_->rows().size())) runAction(model_->rowAt(row), name, false);
    });
    view_->setCardFactory([this](int row, QWidget* parent) -> QWidget* {
        const Json& r = model_->rowAt(row);
        auto* card = new ProductoCard(r, totalizar(), consultaGlobal_, cardMenuEntries(r), parent);
        // Although r is a reference, the lambda captures a copy of the product, so a card's menu
        // acts on what the card shows even after the model has changed.
        connect(card, &ProductoCard::actionChosen, this, [this, r](const QString& name) { runAction(r, name, true); });
        return card;
    });
    PagerBar* pager = view_->addPager(QStringLiteral("productos"));
    connect(pager->addAction(QStringLiteral("Ganancia")), &QPushButton::clicked, this, &ProductosScreen::openProyeccion);
    connect(pager->addAction(QStringLiteral("Exportar")), &QPushButton::clicked, this, &ProductosScreen::openExport);
    connect(pager, &PagerBar::pageRequested, this, [this](int page) { obtenerProductos(page); });
    connect(view_, &TableCardsView::retryRequested, this, [this] { obtenerProductos(state_.currentPage); });
    col->addWidget(view_, 1);

    fillCombos();
    layoutFilters();
    // The width is not final at this point; resizeEvent redoes the layout and the view if the real
    // size falls on the other side of the limit.
    refreshView();
}

void ProductosScreen::showRowMenu(int row, const QPoint& globalPos) { delegate_->openMenu(row, globalPos); }

void ProductosScreen::fillCombos() {
    // Clearing and refilling must not count as a choice by the user: while this is set, the
    // handlers from buildUi ignore the combos and state_ stays the source.
    updatingCombos_ = true;
    auto fill = [](QComboBox* c, const QString& allLabel, const Json& list, const QString& current) {
        // Rebuilt from scratch each time, which also removes a stand-alone entry added earlier for
        // a value the lists did not yet have.
        c->clear();
        c->addItem(allLabel, QStringLiteral("all"));
        for (const Json& e : list) {
            if (!e.is_object()) continue;
            c->addItem(pd::text(e, "nombre"), productoIdText(e.contains("id") ? e["id"] : Json()));
        }
        // Matched by id, not by name. With category "7" from the query and the lookups still
        // pending, an entry labelled 7 is added; the next fill finds the real entry and shows its
        // name.
        const int i = c->findData(current);
        if (i >= 0) c->setCurrentIndex(i);
        else {
            // A value from the query that the lookups do not (yet) list still shows as chosen.
            c->addItem(current, current);
            c->setCurrentIndex(c->count() - 1);
        }
    };
    fill(sucursalCombo_, QStringLiteral("Todas las Sucursales"), state_.sucursales, state_.sucursal);
    fill(categoriaCombo_, QStringLiteral("Todas las Categorías"), state_.categorias, state_.categoria);
    fill(marcaCombo_, QStringLiteral("Todas las Marcas"), state_.marcas, state_.marca);
    const int o = ordenCombo_->findData(state_.orden);
    // Orders and views are fixed lists filled once in buildUi, so here only the selection is set;
    // an unknown value shows the first entry.
    ordenCombo_->setCurrentIndex(o >= 0 ? o : 0);
    const int v = vistaCombo_->findData(state_.vista);
    vistaCombo_->setCurrentIndex(v >= 0 ? v : 0);
    updatingCombos_ = false;
}

void ProductosScreen::layoutFilters() {
    const bool narrow = isNarrow();
    // The branch combo joins only where the user may filter by branch, and both layouts below take
    // their fields from this list.
    QList<QWidget*> controls = {search_};
    if (mostrarFiltroSucursal()) controls << sucursalCombo_;
    controls << categoriaCombo_ << marcaCombo_ << ordenCombo_ << vistaCombo_;
    QVBoxLayout* hostLayout = filters_->hostLayout();
    // Taken out first, because the buttons belong to the host layout when narrow and to the
    // wrapping bar when wide.
    for (QPushButton* b : {consultaGlobalButton_, agregarButton_})
        if (b) hostLayout->removeWidget(b);
    if (narrow) {
        QVBoxLayout* v = filters_->layOutNarrow(state_.filtrosExpandidos);
        const QList<QPair<QWidget*, QString>> labels = {
            {sucursalCombo_, QStringLiteral("Sucursal")}, {categoriaCombo_, QStringLiteral("Categoría")},
            {marcaCombo_, QStringLiteral("Marca")},       {ordenCombo_, QStringLiteral("Orden")},
            {vistaCombo_, QStringLiteral("Vista de registros")}};
        // Undoes the fixed 250 px set by the wide layout, so that the search box can fill the
        // panel.
        search_->setMinimumWidth(0);
        search_->setMaximumWidth(QWIDGETSIZE_MAX);
        v->addWidget(search_);
        for (const auto& [w, label] : labels)
            if (controls.contains(w)) filters_->addLabelled(v, label, w);
        for (QPushButton* b : {consultaGlobalButton_, agregarButton_})
            if (b) hostLayout->addWidget(b);
    } else {
        filters_->layOutWide();
        // A centred wrap: the bar takes more lines rather than a wider window.
        auto* h = new FilaFluida(filters_->body(), 12, 8);
        h->setCentered(true);
        for (QWidget* w : controls) {
            // Minimum and maximum are set alike, which fixes the widths: 250 for the search, 180
            // for order and view, 200 for the rest. The bar then wraps by whole controls instead
            // of squeezing them.
            const int width = w == search_ ? 250 : (w == ordenCombo_ || w == vistaCombo_ ? 180 : 200);
            w->setMinimumWidth(width);
            w->setMaximumWidth(width);
            h->addWidget(w);
        }
        for (QPushButton* b : {consultaGlobalButton_, agregarButton_})
            if (b) h->addWidget(b);
    }
    // The combo exists even where it was given no place in the layout, so it has to stay hidden
    // there.
    sucursalCombo_->setVisible(mostrarFiltroSucursal());
}

// Brings pager, view and busy state in line with state_ and loads nothing, so it can be called
// after any change.
void ProductosScreen::refreshView() {
    view_->pager()->setPage(state_.currentPage, state_.lastPage, state_.total);
    view_->setView(usarVistaTabla(isNarrow()) ? TableCardsView::View::Table : TableCardsView::View::Cards);
    // Passed on only when it differs, so a refresh during a load, such as one caused by resizing,
    // does not start the busy state anew.
    if (state_.loading != view_->isBusy()) view_->setBusy(state_.loading);
}

void ProductosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The filters are laid out again only when the limit is crossed: going from 810 to 790 px does
    // it, from 790 to 700 does not. The automatic view uses the same limit, so it needs no other
    // trigger.
    if (isNarrow() != filters_->isNarrow()) {
        layoutFilters();
        refreshView();
    }
}

#include "moc_productos_screen.cpp"
