/*
 * Takes a damaged product or ingredient of a branch into quarantine. The branches load first; then
 * a search within the chosen branch offers items, one of them is selected, and `_guardar` checks
 * the form and sends it. The state lives in a few members (`sucursales_`, `resultados_`,
 * `seleccion_` and the saving flags), and `refresh` derives the widgets from them, so code that
 * changes the state calls it afterwards. Requests are coroutines that may outlast the screen or a
 * newer search, hence the `QPointer` checks and the counter `searchSeq_`.
 */
#include "screens/damaged_stock/crear_damaged_stock_screen.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/damaged_stock_model.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/damaged_stock/damaged_stock_texto.h"
#include "services/damaged_stock_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace dsm = damaged_stock_model;
namespace dst = damaged_stock_texto;

namespace {

// The form's column grows no wider than this, in pixels, on a large window.
constexpr int kIngresoAnchoMaximo = 800;

// An absent value gives an empty text, so callers need a single test for "nothing to show".
QString textoCampoIngreso(const Json& entry, const char* key) {
    const Json* v = json_readers::field(entry, key);
    return v ? json_readers::textForm(*v) : QString();
}

// `proveedor_nombre`, else `proveedor`.`nombre`, else none.
std::optional<QString> proveedorIngreso(const Json& entry) {
    // The flat name wins even when a nested `proveedor` is also there. A `proveedor` that is no
    // object is ignored.
    if (const Json* n = json_readers::field(entry, "proveedor_nombre")) return json_readers::textForm(*n);
    const Json* p = json_readers::field(entry, "proveedor");
    if (p && p->is_object())
        if (const Json* n = json_readers::field(*p, "nombre")) return json_readers::textForm(*n);
    return std::nullopt;
}

// A branch id as an integer: a JSON integer or the digits of a text.
std::optional<qint64> idSucursalIngreso(const Json& branch) {
    // 5 and "5" both give 5; a JSON number with a fraction part, even 5.0, is no integer here and
    // gives none.
    const Json* id = json_readers::field(branch, "id");
    if (!id) return std::nullopt;
    if (id->is_number_integer()) return json_readers::jsonInteger(*id);
    if (id->is_string()) return json_readers::parseInteger(QString::fromStdString(id->get<std::string>()));
    return std::nullopt;
}

}  // namespace

// Builds the widgets first, then connects their signals, then draws the state and starts the
// branches' read. The order matters: a combo box signals a change when its first item is added,
// and the slots end in `refresh`, which touches widgets created further down.
CrearDamagedStockScreen::CrearDamagedStockScreen(DamagedStockService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->addWidget(makeScreenTitle(QStringLiteral("Ingresar a Inventario Dañado"), this), 0, Qt::AlignHCenter);
    // The branches' failed read, with "Reintentar"; the form saves only once they loaded.
    sucursalesFallo_ = new RetryBar(this);
    col->addWidget(sucursalesFallo_);
    connect(sucursalesFallo_, &RetryBar::retryRequested, this, [this] { _cargarSucursales(); });
    pages_ = new QStackedWidget(this);
    col->addWidget(pages_, 1);

    const ScrollPage body = makeCenteredColumn(pages_, kIngresoAnchoMaximo);
    QWidget* form = body.column;
    QVBoxLayout* fcol = body.layout;
    fcol->setSpacing(10);

    // The item's data is the code that the request sends and that `refresh` and the search compare
    // with; the visible text can change without affecting them.
    tipo_ = new QComboBox(form);
    tipo_->addItem(QStringLiteral("Producto"), QStringLiteral("PRODUCTO"));
    tipo_->addItem(QStringLiteral("Ingrediente"), QStringLiteral("INGREDIENTE"));
    tipoRow_ = new FormFieldRow(QStringLiteral("Tipo de Item"), tipo_, form);
    tipoRow_->setValidator([this] { return tipo_->currentIndex() < 0 ? QStringLiteral("Requerido") : QString(); });
    fcol->addWidget(tipoRow_);

    sucursal_ = new QComboBox(form);
    sucursalRow_ = new FormFieldRow(QStringLiteral("Sucursal"), sucursal_, form);
    // Validators look at the form when they are run, so they judge the branch chosen then and not
    // the one present at construction.
    sucursalRow_->setValidator(
        [this] { return sucursalId() ? QString() : QStringLiteral("Seleccione una sucursal"); });
    fcol->addWidget(sucursalRow_);

    // Holds the label, the field and the results together, so that `refresh` can hide the whole
    // search while no branch is chosen.
    searchBox_ = new QWidget(form);
    auto* scol = new QVBoxLayout(searchBox_);
    scol->setContentsMargins(0, 0, 0, 0);
    searchLabel_ = new QLabel(searchBox_);
    search_ = new QLineEdit(searchBox_);
    search_->setPlaceholderText(QStringLiteral("Escribe para buscar..."));
    search_->setClearButtonEnabled(true);  // shown only while there is text
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    searchLabel_->setBuddy(search_);
    results_ = new QListWidget(searchBox_);
    results_->setAccessibleName(QStringLiteral("Resultados de la búsqueda"));
    results_->setMaximumHeight(200);
    results_->setWordWrap(true);
    scol->addWidget(searchLabel_);
    scol->addWidget(search_);
    scol->addWidget(results_);
    fcol->addWidget(searchBox_);

    // The name must match the selector in the style sheet below; by it the border and background
    // apply to the card alone and not to the labels inside.
    seleccionCard_ = new QFrame(form);
    seleccionCard_->setObjectName(QStringLiteral("SeleccionDanado"));
    seleccionCard_->setStyleSheet(QStringLiteral(
        "#SeleccionDanado { background: #E8F5E9; border: 1px solid #A5D6A7; border-radius: 8px; }"));
    auto* crow = new QHBoxLayout(seleccionCard_);
    auto* tick = new QLabel(seleccionCard_);
    tick->setPixmap(MaterialIcons::icon(QStringLiteral("check_circle"), QColor(0x2E, 0x7D, 0x32), 24).pixmap(24, 24));
    crow->addWidget(tick, 0, Qt::AlignTop);
    auto* cinfo = new QVBoxLayout();
    seleccionNombre_ = new QLabel(seleccionCard_);
    QFont bold = seleccionNombre_->font();
    bold.setBold(true);
    seleccionNombre_->setFont(bold);
    seleccionExistencias_ = new QLabel(seleccionCard_);
    seleccionProveedor_ = new QLabel(seleccionCard_);
    cinfo->addWidget(seleccionNombre_);
    cinfo->addWidget(seleccionExistencias_);
    cinfo->addWidget(seleccionProveedor_);
    crow->addLayout(cinfo, 1);
    quitar_ = new QToolButton(seleccionCard_);
    quitar_->setIcon(MaterialIcons::icon(QStringLiteral("close"), QColor(0xC6, 0x28, 0x28), 20));
    quitar_->setToolTip(QStringLiteral("Quitar selección"));
    quitar_->setAccessibleName(QStringLiteral("Quitar selección"));
    crow->addWidget(quitar_, 0, Qt::AlignTop);
    fcol->addWidget(seleccionCard_);

    cantidad_ = new QLineEdit(form);
    cantidad_->setPlaceholderText(QStringLiteral("0.00"));
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cantidadRow_ = new FormFieldRow(QStringLiteral("Cantidad Dañada"), cantidad_, form);
    // The stock limit applies once an item is selected. Before that the amount needs only to be
    // positive, and `_guardar` reports the missing item separately.
    cantidadRow_->setValidator([this] {
        return validarCantidad(cantidad_->text(),
                               seleccion_ ? std::optional<double>(seleccion_->existencias) : std::nullopt);
    });
    fcol->addWidget(cantidadRow_);

    etapa_ = new QComboBox(form);
    etapa_->addItem(QStringLiteral("Recibido"), QStringLiteral("RECIBIDO"));
    etapa_->addItem(QStringLiteral("En Reclamo"), QStringLiteral("EN_RECLAMO"));
    etapaRow_ = new FormFieldRow(QStringLiteral("Etapa"), etapa_, form);
    etapaRow_->setValidator([this] { return etapa_->currentIndex() < 0 ? QStringLiteral("Requerido") : QString(); });
    fcol->addWidget(etapaRow_);

    notas_ = new QPlainTextEdit(form);
    notas_->setPlaceholderText(QStringLiteral("Escriba detalles sobre el producto dañado..."));
    // Otherwise Tab would be typed into the notes and keyboard users could not move on to the
    // button.
    notas_->setTabChangesFocus(true);
    notas_->setFixedHeight(QFontMetrics(notas_->font()).lineSpacing() * 4 + 16);
    fcol->addWidget(new FormFieldRow(QStringLiteral("Notas / Observaciones"), notas_, form));

    guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Guardar"), form);
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    fcol->addWidget(guardar_, 0, Qt::AlignHCenter);
    fcol->addStretch();
    // The form is page 0 and the busy page 1; `refresh` switches between them by these numbers, so
    // the order of the two calls must stay.
    pages_->addWidget(body.scroll);
    pages_->addWidget(busy_indicator::makePage(pages_, 240, QStringLiteral("Guardando")));

    // An item belongs to one type and its stock to one branch, so changing either drops the
    // selection, the search text and the results.
    connect(tipo_, &QComboBox::currentIndexChanged, this, [this] { limpiarSeleccion(true); });
    connect(sucursal_, &QComboBox::currentIndexChanged, this, [this] { limpiarSeleccion(true); });
    // Runs on each change of the text, with no delay: "p" clears the results, "pa" starts a
    // search, and "pan" starts another that makes the first one stale.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Counted untrimmed: a single letter, or a cleared field, asks nothing.
        if (text.length() < 2) {
            ++searchSeq_;  // a reply still on its way is no longer wanted
            mostrarResultados(Json::array());
            return;
        }
        _buscarItems(text);
    });
    connect(results_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Rows stand in the order of `resultados_`, so the row number is the index of the entry.
        // The bounds are checked before the entry is read.
        const int row = results_->row(item);
        if (row < 0 || row >= static_cast<int>(resultados_.size())) return;
        // Chosen after the list's own click handling: choosing rebuilds the list.
        const Json entry = resultados_[size_t(row)];
        QTimer::singleShot(0, this, [this, entry] { _seleccionarItem(entry); });
    });
    // A single click chooses an item just as the keyboard's activation does.
    connect(results_, &QListWidget::itemClicked, results_, &QListWidget::itemActivated);
    // Removes the item but leaves alone a search typed since it was chosen.
    connect(quitar_, &QToolButton::clicked, this, [this] { limpiarSeleccion(false); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });

    // Drawn once before the read starts, so the search and the card begin hidden and the save
    // button disabled.
    refresh();
    _cargarSucursales();
}

CrearDamagedStockScreen::~CrearDamagedStockScreen() = default;

// The combo's index is also the index into `sucursales_`, which `fillSucursales` keeps in step. No
// choice, or an index outside the list, gives none.
std::optional<qint64> CrearDamagedStockScreen::sucursalId() const {
    const int i = sucursal_->currentIndex();
    if (i < 0 || i >= static_cast<int>(sucursales_.size())) return std::nullopt;
    return idSucursalIngreso(sucursales_[size_t(i)]);
}

// The amount may equal the stock: with 3 available, "3" passes and "3.5" is refused, as are "0"
// and text that is no number. An empty `existencias` means that no limit is known.
QString CrearDamagedStockScreen::validarCantidad(const QString& text, std::optional<double> existencias) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Requerido");
    const std::optional<double> n = json_readers::parseDecimal(text.trimmed());
    // Written as a negation so that a value that compares false with everything, such as NaN, is
    // refused too.
    if (!n || !(*n > 0)) return QStringLiteral("Debe ser mayor a 0");
    if (existencias && *n > *existencias)
        return QStringLiteral("Excede las existencias disponibles (") + dsm::cantidadTexto(*existencias) +
               QLatin1Char(')');
    return {};
}

// An entry with stock 4, code "750" and no supplier gives "Proveedor: Sin proveedor" and, on a
// second line, "Stock: 4 | Código: 750". Without a code the last part is left out.
QString CrearDamagedStockScreen::subtituloResultado(const Json& entry) {
    const std::optional<QString> proveedor = proveedorIngreso(entry);
    const Json* existencias = json_readers::field(entry, "existencias");
    QString out = QStringLiteral("Proveedor: ") + proveedor.value_or(QStringLiteral("Sin proveedor")) +
                  QStringLiteral("\nStock: ") +
                  (existencias ? json_readers::textForm(*existencias) : QStringLiteral("0"));
    const QString codigo = textoCampoIngreso(entry, "codigo_barra");
    if (!codigo.isEmpty()) out += QStringLiteral(" | Código: ") + codigo;
    return out;
}

// Branches without a usable id are dropped before the combo is filled, since they could not be
// searched or saved, and leaving them out of both lists keeps the indexes equal.
void CrearDamagedStockScreen::fillSucursales(const Json& list) {
    Json usable = Json::array();
    if (list.is_array())
        for (const Json& b : list)
            if (b.is_object() && idSucursalIngreso(b)) usable.push_back(b);
    sucursales_ = std::move(usable);
    {
        // Clearing and filling would signal index changes while the combo is half built. They are
        // blocked, and `limpiarSeleccion` runs once at the end instead.
        const QSignalBlocker block(sucursal_);
        sucursal_->clear();
        for (const Json& b : sucursales_) sucursal_->addItem(textoCampoIngreso(b, "nombre"));
        // The first branch is chosen at once.
        sucursal_->setCurrentIndex(sucursales_.empty() ? -1 : 0);
    }
    limpiarSeleccion(true);
}

// Forgets the item; with `tambienBusqueda` the search is reset as well.
void CrearDamagedStockScreen::limpiarSeleccion(bool tambienBusqueda) {
    seleccion_.reset();
    if (tambienBusqueda) {
        // Makes a running search stale: if it started as 7, the counter is now 8 and its reply is
        // dropped instead of filling the list for the wrong branch or type.
        ++searchSeq_;
        // The text's own handler would reset the results and redraw; both are done here already.
        const QSignalBlocker block(search_);
        search_->clear();
        resultados_ = Json::array();
    }
    refresh();
}

// Replaces the earlier results; a reply that is no array shows as no results.
void CrearDamagedStockScreen::mostrarResultados(const Json& list) {
    resultados_ = list.is_array() ? list : Json::array();
    refresh();
}

// Can be called at any time after construction and as often as needed, because it reads the state
// and changes none of it. It leaves the user's inputs alone, so it does not set off the slots that
// call it.
void CrearDamagedStockScreen::refresh() {
    const bool producto = tipo_->currentData().toString() == QLatin1String("PRODUCTO");
    const QString etiqueta = QStringLiteral("Buscar ") + (producto ? QStringLiteral("Producto") : QStringLiteral("Ingrediente"));
    searchLabel_->setText(etiqueta);
    search_->setAccessibleName(etiqueta);
    searchBox_->setVisible(sucursalId().has_value());
    results_->clear();
    // Rebuilt from scratch in the order of `resultados_`, on which the row lookup in the
    // activation slot relies. The list owns the items it is given.
    for (const Json& r : resultados_) {
        auto* item = new QListWidgetItem(textoCampoIngreso(r, "nombre") + QLatin1Char('\n') + subtituloResultado(r),
                                         results_);
        item->setData(Qt::AccessibleTextRole, item->text());
    }
    results_->setVisible(!resultados_.empty());
    seleccionCard_->setVisible(seleccion_.has_value());
    if (seleccion_) {
        seleccionNombre_->setText(seleccion_->nombre);
        seleccionExistencias_->setText(QStringLiteral("Existencias: ") + dsm::cantidadTexto(seleccion_->existencias));
        const QString p = seleccion_->proveedor.value_or(QString());
        seleccionProveedor_->setText(QStringLiteral("Proveedor: ") +
                                     (p.trimmed().isEmpty() ? QStringLiteral("Sin proveedor") : p));
        // The supplier line belongs to products; for an ingredient it is hidden.
        seleccionProveedor_->setVisible(producto);
    }
    pages_->setCurrentIndex(saving_ ? 1 : 0);
    // Stays disabled until the branches have loaded, during a save, and after a successful one.
    guardar_->setEnabled(!saving_ && !guardado_ && sucursalesCargadas_);
}

// Serves both the opening and "Reintentar". The screen can be closed during the wait, so `self` is
// checked after it, on success and on failure, before a member is touched.
QCoro::Task<void> CrearDamagedStockScreen::_cargarSucursales() {
    QPointer<CrearDamagedStockScreen> self(this);
    sucursalesFallo_->setRetrying(true);
    try {
        auto request = service_.obtenerSucursales();
        const Json list = co_await request;
        if (!self) co_return;
        // Set even when the reply holds no usable branch; the validator of the branch row then
        // stops the save.
        sucursalesCargadas_ = true;
        sucursalesFallo_->setError(QString());
        fillSucursales(list);
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error cargando sucursales: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        sucursalesFallo_->setError(texto);
    }
    // Reached after success and failure alike: it ends the bar's retrying state and lets `refresh`
    // enable the button if the branches are there.
    sucursalesFallo_->setRetrying(false);
    refresh();
}

// `text` is taken by value because the coroutine goes on after the signal's own string may be
// gone.
QCoro::Task<void> CrearDamagedStockScreen::_buscarItems(QString text) {
    // Numbers this search and outdates the earlier ones. If "pa" ran as 4 and "pan" as 5, a late
    // reply to 4 no longer equals the counter and is dropped, whatever the order of arrival.
    const unsigned seq = ++searchSeq_;
    // Two spaces pass the length test of the text's handler but are stopped here, without a
    // request.
    if (text.trimmed().isEmpty()) {
        mostrarResultados(Json::array());
        co_return;
    }
    const std::optional<qint64> branch = sucursalId();
    if (!branch) co_return;
    QPointer<CrearDamagedStockScreen> self(this);
    try {
        const bool producto = tipo_->currentData().toString() == QLatin1String("PRODUCTO");
        Json list;
        if (producto) {
            auto request = service_.buscarProductos(*branch, text);
            list = co_await request;
        } else {
            auto request = service_.buscarIngredientes(*branch, text);
            list = co_await request;
        }
        if (!self || seq != searchSeq_) co_return;  // closed, or a newer search wins
        mostrarResultados(list);
    } catch (const std::exception& e) {
        // The failure of an outdated search is kept quiet; that of the current one is told, and
        // the results already shown stay.
        if (!self || seq != searchSeq_) co_return;
        ToastService::show(this, QStringLiteral("Error buscando items: ") + apiErrorText(e), true);
    }
}

// Turns a result into the selection and closes the search, so the list disappears and the card
// takes its place.
void CrearDamagedStockScreen::_seleccionarItem(const Json& entry) {
    Seleccion s;
    // An id that cannot be read becomes 0, which `_guardar` refuses with a message.
    s.id = json_readers::tolerantInteger(json_readers::field(entry, "id")).value_or(0);
    s.nombre = textoCampoIngreso(entry, "nombre");
    s.proveedor = proveedorIngreso(entry);
    const Json* existencias = json_readers::field(entry, "existencias");
    // Accepts the stock as a number or as text, 12.5 or "12.5". If missing or unreadable it is 0,
    // and then every positive amount exceeds it.
    s.existencias = existencias ? json_readers::parseDecimal(json_readers::textForm(*existencias)).value_or(0) : 0;
    seleccion_ = s;
    ++searchSeq_;
    resultados_ = Json::array();
    {
        const QSignalBlocker block(search_);
        search_->clear();
    }
    refresh();
}

// Checks run from cheap to costly: the flags, the rows, the item, then the confirmation, and last
// the request. Leaving before the request changes nothing in the form.
QCoro::Task<void> CrearDamagedStockScreen::_guardar() {
    // Once taken in, a second press would quarantine the stock twice.
    if (saving_ || guardado_) co_return;
    bool ok = true;
    // `validate` stands before `&&` so that it runs for every row and each shows its own error;
    // the other way round, the first failure would skip the rest.
    for (FormFieldRow* row : {tipoRow_, sucursalRow_, cantidadRow_, etapaRow_}) ok = row->validate() && ok;
    if (!ok) co_return;
    if (!seleccion_) {
        ToastService::show(this, QStringLiteral("Debe seleccionar un item"), true);
        co_return;
    }
    if (seleccion_->id <= 0) {
        // Without a usable id the backend could not tell which item to quarantine.
        ToastService::show(this, QStringLiteral("El item \"") + seleccion_->nombre +
                                     QStringLiteral("\" no tiene un identificador válido; búsquelo de nuevo"),
                           true);
        co_return;
    }
    QPointer<CrearDamagedStockScreen> self(this);
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    // Everything is tested again, because the wait lets other events run: the screen may have
    // closed, another save begun or the selection been removed.
    if (!self || !enviar || saving_ || guardado_ || !seleccion_) co_return;
    const double cantidad = json_readers::parseDecimal(cantidad_->text().trimmed()).value_or(0);
    // Raised before the request, so that the busy page shows and a second call returns at the top.
    saving_ = true;
    refresh();
    // Type and stage are sent as the codes in the combos' data, not as their visible texts.
    // `resultado` starts as "PENDIENTE" for every entry, as the form offers no choice for it.
    Json body = Json::object();
    body["item_id"] = seleccion_->id;
    body["item_type"] = tipo_->currentData().toString().toStdString();
    body["cantidad"] = cantidad;
    body["sucursal_id"] = sucursalId().value_or(0);
    body["etapa"] = etapa_->currentData().toString().toStdString();
    body["resultado"] = "PENDIENTE";
    body["notas"] = notas_->toPlainText().trimmed().toStdString();
    try {
        auto request = service_.ingresarACuarentena(std::move(body));
        const DamagedStockService::Reply reply = co_await request;
        if (!self) co_return;
        // A refusal arrives as a normal reply, not as an exception; an empty text here means that
        // the item was taken in.
        const QString falla = dst::fallaEscritura(reply);
        if (!falla.isEmpty()) {
            // A refusal keeps the form filled, to be corrected and sent again.
            ToastService::show(this, QStringLiteral("Error al guardar: ") + falla, true);
        } else {
            guard_.registrado();
            const QString mensaje = dst::mensajeDe(reply.data);
            ToastService::show(this, mensaje.isEmpty()
                                         ? QStringLiteral("Item ingresado a inventario dañado correctamente")
                                         : mensaje);
            // Set before leaving, so the form cannot be sent again while it is still on screen. It
            // is not reset in this class.
            guardado_ = true;
            Navigator::back(QStringLiteral("/damaged-stock"));
        }
    } catch (const std::exception& e) {
        // Here no usable reply came back, so the guard gets the exception as well as the text,
        // unlike the refusal above, which is told by a plain toast.
        if (self) guard_.fallo(this, e, QStringLiteral("Error al guardar: ") + apiErrorText(e));
    }
    if (!self) co_return;
    // Released after a refusal or an error so that the user can try again; after a success
    // `guardado_` still keeps the button disabled.
    saving_ = false;
    refresh();
}

#include "moc_crear_damaged_stock_screen.cpp"
