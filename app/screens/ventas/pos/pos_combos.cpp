/*
 * Offers the combos for sale, puts a chosen one into the cart and keeps the cart's combo discount
 * in line with the service's answer. The functions in pos_combos work on JSON and cart lines
 * alone; the model, delegate and dialog show the list and return one combo. PosCombos joins them
 * to PosState: abrirSelectorCombos loads, asks and adds through hooks_.instalar, while
 * refreshCombos sends the cart and stores the discount. Both suspend, so they check after waiting
 * that the object still exists before using its members.
 */
#include "screens/ventas/pos/pos_combos.h"

#include <cmath>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "documents/pos_totales.h"
#include "models/json_readers.h"
#include "screens/ventas/pos/pos_logic.h"
#include "screens/ventas/pos/pos_state.h"
#include "services/combos_service.h"
#include "services/ventas_service.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"

namespace {

// Null means the key is absent; a JSON null comes back as a pointer to that value, so callers test
// for both. The pointer is valid only while `o` is.
const Json* comboCampo(const Json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// A value as the text it shows; absent and null are empty.
QString comboTexto(const Json* v) {
    if (!v || v->is_null()) return {};
    return json_readers::textForm(*v);
}

// The product name of a combo line: the `nombre` of its `product` object, or none.
std::optional<QString> comboProductoNombre(const Json& linea) {
    const Json* p = comboCampo(linea, "product");
    if (!p || !p->is_object()) return std::nullopt;
    const Json* n = comboCampo(*p, "nombre");
    if (!n || n->is_null()) return std::nullopt;
    return json_readers::textForm(*n);
}

}  // namespace

namespace pos_combos {

// Only an absent or null name falls back to "Combo".
QString nombre(const Json& combo) {
    const Json* n = comboCampo(combo, "name");
    return n && !n->is_null() ? json_readers::textForm(*n) : QStringLiteral("Combo");
}

// An absent, null or unreadable quantity counts as 1. Values below 1 are passed on as they are,
// and agregar skips such lines.
qint64 cantidad(const Json& linea) {
    const Json* q = comboCampo(linea, "quantity");
    if (!q || q->is_null()) return 1;
    return json_readers::parseInteger(json_readers::textForm(*q)).value_or(1);
}

Json cuerpoRevision(const std::vector<cart_item::CartItem>& items) {
    // Starting from an array makes an empty cart give [] and not null.
    Json lineas = Json::array();
    for (const auto& i : items) lineas.push_back({{"product_id", i.producto.id}, {"quantity", i.cantidad}});
    return lineas;
}

// Separates "no combos apply" from "answer not understood": without the key the result is an empty
// revision, while a wrong shape gives none, which makes refreshCombos clear the discount.
std::optional<Revision> leerRevision(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    Revision r;
    const Json* lista = comboCampo(answer, "combos_applied");
    if (!lista) return r;
    if (!lista->is_array()) return std::nullopt;
    for (const Json& e : *lista) {
        // One bad entry rejects the whole answer, so the total never covers only some of the
        // combos.
        if (!e.is_object()) return std::nullopt;
        Json copia = Json::object();
        for (auto it = e.begin(); it != e.end(); ++it) copia[it.key()] = it.value();
        const QString d = comboTexto(comboCampo(e, "discount"));
        // An unreadable discount counts as 0, but its combo is still listed.
        const double v = json_readers::parseDecimal(d).value_or(0.0);
        // Each discount is turned into cents before adding: 12.50 and 3.25 give 1250 + 325 = 1575.
        r.cents += pos_totales::toCents(v);
        r.combos.push_back(std::move(copia));
    }
    return r;
}

// Two units of "Pan" and a line with neither quantity nor product name read "2 x Pan | 1 x
// Producto".
QString etiquetaItems(const Json& combo) {
    const Json* items = comboCampo(combo, "items");
    if (!items || !items->is_array() || items->empty()) return QStringLiteral("Sin productos");
    QStringList partes;
    for (const Json& l : *items) {
        if (!l.is_object()) continue;
        partes << QString::number(cantidad(l)) + QStringLiteral(" x ") +
                      comboProductoNombre(l).value_or(QStringLiteral("Producto"));
    }
    return partes.join(QStringLiteral(" | "));
}

QString etiquetaDescuento(const Json& combo) {
    const QString v = comboTexto(comboCampo(combo, "discount_value"));
    const Json* tipo = comboCampo(combo, "discount_type");
    // The type is checked first because get_ref throws on a value that is not a string. Any type
    // other than "percentage", or none, is shown as an amount: "10% desc." against "L. 10 desc.".
    if (tipo && tipo->is_string() && tipo->get_ref<const std::string&>() == "percentage")
        return v + QStringLiteral("% desc.");
    return QStringLiteral("L. ") + v + QStringLiteral(" desc.");
}

// Returns positions in `combos`, in ascending order, so that the model can filter without copying.
// Blank text lets every combo through.
std::vector<int> filtrar(const std::vector<Json>& combos, const QString& texto) {
    const QString q = texto.trimmed().toLower();
    std::vector<int> out;
    for (int i = 0; i < int(combos.size()); ++i) {
        const Json& c = combos[size_t(i)];
        // An absent name is searched as empty text, not as the "Combo" that nombre would show.
        bool pasa = q.isEmpty() || comboTexto(comboCampo(c, "name")).toLower().contains(q) ||
                    comboTexto(comboCampo(c, "description")).toLower().contains(q);
        // The products are searched only when neither name nor description matched; the first hit
        // ends the search, so a combo is listed once.
        if (!pasa)
            if (const Json* items = comboCampo(c, "items"); items && items->is_array())
                for (const Json& l : *items)
                    if (l.is_object() && comboProductoNombre(l).value_or(QString()).toLower().contains(q)) {
                        pasa = true;
                        break;
                    }
        if (pasa) out.push_back(i);
    }
    return out;
}

// Handles each combo line by itself on a copy of the cart: a line that does not fit adds a message
// to `problemas` and the others still go in. `unidades` counts the units really added, which tells
// the caller whether there is anything to install.
Agregado agregar(const std::vector<cart_item::CartItem>& cart, const std::vector<productos_model::Producto>& catalogo,
                 const Json& combo, const std::function<double(const productos_model::Producto&)>& precioBase) {
    Agregado a;
    a.items = cart;
    const Json* lineas = comboCampo(combo, "items");
    if (!lineas || !lineas->is_array()) return a;
    for (const Json& l : *lineas) {
        if (!l.is_object()) continue;
        const Json* producto = comboCampo(l, "product");
        if (!producto || !producto->is_object()) continue;
        const Json* pid = comboCampo(l, "product_id");
        // Going through text lets the id come as 7 or "7".
        const auto id = json_readers::parseInteger(pid ? json_readers::textForm(*pid) : QString());
        if (!id) continue;
        const productos_model::Producto* p = nullptr;
        for (const auto& c : catalogo)
            if (c.id == *id) {
                p = &c;
                break;
            }
        // The product put in the cart is the catalogue's; the combo's own product object only
        // supplies a name for this message.
        if (!p) {
            a.problemas << comboProductoNombre(l).value_or(QStringLiteral("Producto #") + QString::number(*id)) +
                               QStringLiteral(" no está disponible en el POS.");
            continue;
        }
        const qint64 q = cantidad(l);
        if (q < 1) continue;
        // Looked up again for every line, because push_back below may move the items and leave an
        // older pointer dangling.
        cart_item::CartItem* linea = nullptr;
        for (auto& item : a.items)
            if (item.producto.id == p->id) {
                linea = &item;
                break;
            }
        // Read from the working copy, so units from earlier lines of this combo count too. With
        // stock 5, 2 in the cart and two lines of 2 units, the first reaches 4 and fits; the
        // second would reach 6 and is refused.
        const qint64 h = linea ? linea->cantidad : 0;
        if (!p->sinLimite && p->existencias < double(h + q)) {
            const double disponible = pos_logic::disponible(*p);
            a.problemas << p->nombre + QStringLiteral(": solicitado ") + QString::number(q) +
                               QStringLiteral(", disponible ") + QString::number(std::round(disponible), 'f', 0) +
                               QStringLiteral(".");
            continue;
        }
        if (linea) *linea = linea->copyWith(h + q);
        else a.items.push_back(cart_item::CartItem{*p, q, precioBase(*p), false});
        a.unidades += q;
    }
    return a;
}

}  // namespace pos_combos

// ---- the tiles ----

namespace {

// A card per combo: the name in bold, the items under it, the discount in green and the
// add-to-cart icon at the right, 8 pixels between cards.
class PosComboTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view uses the same painter for other rows, so the font, pen and render hint set here
        // must be undone at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The half pixel puts the one-pixel border on pixel centres, which keeps it sharp with
        // antialiasing.
        const QRectF card = QRectF(option.rect).adjusted(0.5, 4.5, -0.5, -4.5);
        const QPalette& pal = option.palette;
        QPainterPath path;
        path.addRoundedRect(card, 12, 12);
        const bool hot = option.state & (QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
        painter->fillPath(path, hot ? pal.color(QPalette::AlternateBase) : pal.color(QPalette::Base));
        painter->setPen(QPen(pal.color(QPalette::Mid), 1));
        painter->drawPath(path);

        // The 48 pixels at the right are kept for the icon: it starts 36 pixels before the card's
        // edge and is 24 wide, which leaves about 12 on either side.
        const QRect r = card.toRect().adjusted(12, 8, -48, -8);
        QFont bold = option.font;
        bold.setBold(true);
        const QFontMetrics fb(bold);
        const QFontMetrics fm(option.font);
        painter->setFont(bold);
        painter->setPen(pal.color(QPalette::Text));
        painter->drawText(QRect(r.left(), r.top(), r.width(), fb.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fb.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
        painter->setFont(option.font);
        painter->drawText(QRect(r.left(), r.top() + fb.height() + 2, r.width(), fm.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(index.data(PosCombosModel::ItemsRole).toString(), Qt::ElideRight, r.width()));
        painter->setPen(QColor(0x2E, 0x7D, 0x32));
        painter->drawText(QRect(r.left(), r.top() + fb.height() + fm.height() + 4, r.width(), fm.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(index.data(PosCombosModel::DescuentoRole).toString(), Qt::ElideRight,
                                        r.width()));
        const QIcon icon = MaterialIcons::icon(QStringLiteral("add_shopping_cart"), pal.color(QPalette::Highlight));
        const QRect iconRect(card.toRect().right() - 36, card.toRect().center().y() - 12, 24, 24);
        icon.paint(painter, iconRect);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        QFont bold = option.font;
        bold.setBold(true);
        // Adds up what paint uses: one bold and two normal text lines, 6 for the space between
        // them, 16 for the inner margins of 8, and 8 for the gap between cards. A change to the
        // layout in paint needs the same change here.
        return QSize(300, QFontMetrics(bold).height() + 2 * QFontMetrics(option.font).height() + 6 + 16 + 8);
    }
};

}  // namespace

// Keeps the full list in `combos_` and the rows shown as positions in it, in `visibles_`. The
// filter must read the member, since the parameter has already been moved from.
PosCombosModel::PosCombosModel(std::vector<Json> combos, QObject* parent)
    : QAbstractListModel(parent), combos_(std::move(combos)) {
    visibles_ = pos_combos::filtrar(combos_, QString());
}

void PosCombosModel::setFiltro(const QString& texto) {
    // The rows may change completely, so the views are told to start anew; this also drops their
    // selection.
    beginResetModel();
    visibles_ = pos_combos::filtrar(combos_, texto);
    endResetModel();
}

// Turns a visible row into a position in the full list, or -1 outside the rows. If the filter
// leaves combos 1 and 4, row 1 gives 4.
int PosCombosModel::comboDeFila(int row) const {
    return row >= 0 && row < int(visibles_.size()) ? visibles_[size_t(row)] : -1;
}

// A flat list: rows have no children, so a valid parent has none.
int PosCombosModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(visibles_.size()); }

QVariant PosCombosModel::data(const QModelIndex& index, int role) const {
    const int i = comboDeFila(index.row());
    // An invalid index has row -1 and also ends here.
    if (i < 0) return {};
    const Json& c = combos_[size_t(i)];
    switch (role) {
    case Qt::DisplayRole: return pos_combos::nombre(c);
    case ItemsRole: return pos_combos::etiquetaItems(c);
    case DescuentoRole: return pos_combos::etiquetaDescuento(c);
    // The delegate paints the items and the discount itself, so they are joined here for screen
    // readers.
    case Qt::AccessibleTextRole:
        return pos_combos::nombre(c) + QStringLiteral(", ") + pos_combos::etiquetaItems(c) + QStringLiteral(", ") +
               pos_combos::etiquetaDescuento(c);
    default: return {};
    }
}

// ---- the dialog ----

PosCombosDialog::PosCombosDialog(std::vector<Json> combos, QWidget* parent) : EndingDialog(parent) {
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Seleccionar combo"), HeadingLook::Bold16px);
    auto* content = new QWidget(this);
    content->setFixedWidth(640);
    auto* cc = new QVBoxLayout(content);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(8);
    search_ = new QLineEdit(content);
    search_->setPlaceholderText(QStringLiteral("Buscar por nombre, descripción o producto..."));
    search_->setAccessibleName(QStringLiteral("Buscar por nombre, descripción o producto..."));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), QColor(0x75, 0x75, 0x75)),
                       QLineEdit::LeadingPosition)
        ->setText(QStringLiteral("Buscar"));
    cc->addWidget(search_);
    model_ = new PosCombosModel(std::move(combos), this);
    stack_ = new QStackedWidget(content);
    list_ = new QListView(stack_);
    list_->setAccessibleName(QStringLiteral("Combos"));
    list_->setModel(model_);
    list_->setItemDelegate(new PosComboTileDelegate(list_));
    // Valid because the size hint depends on the font and not on the row; a delegate with rows of
    // different heights would need this removed.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    empty_ = new QLabel(QStringLiteral("No se encontraron combos"), stack_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setAccessibleName(QStringLiteral("No se encontraron combos"));
    stack_->addWidget(list_);
    stack_->addWidget(empty_);
    stack_->setFixedHeight(420);
    cc->addWidget(stack_);
    col->addWidget(content);
    close_ = addCloseRow(col);
    // Otherwise Enter in the search field could press this button and close the dialog.
    close_->setAutoDefault(false);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Filter first: mostrarLista chooses the page by the new row count.
        model_->setFiltro(t);
        mostrarLista();
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) { elegir(i.row()); });
    // One gesture can raise both clicked and activated; the isEnded test in elegir lets only the
    // first choice count.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& i) { elegir(i.row()); });
    // Also needed at the start, so that an empty list opens on the "No se encontraron combos"
    // page.
    mostrarLista();
    search_->setFocus(Qt::OtherFocusReason);
}

PosCombosDialog::~PosCombosDialog() { end(); }

void PosCombosDialog::mostrarLista() {
    // The casts are needed because the two branches of ?: have different pointer types.
    stack_->setCurrentWidget(model_->rowCount() > 0 ? static_cast<QWidget*>(list_) : static_cast<QWidget*>(empty_));
}

// Copies of the combos now visible, in row order. The rows come from rowCount, so comboDeFila
// cannot give -1 here.
std::vector<Json> PosCombosDialog::filteredCombos() const {
    std::vector<Json> out;
    for (int r = 0; r < model_->rowCount(); ++r) out.push_back(model_->combos()[size_t(model_->comboDeFila(r))]);
    return out;
}

void PosCombosDialog::elegir(int row) {
    if (isEnded()) return;
    const int i = model_->comboDeFila(row);
    if (i < 0) return;
    // Must be set before accept(), since ask reads the result once the dialog has ended.
    result_ = model_->combos()[size_t(i)];
    accept();
}

QCoro::Task<std::optional<Json>> PosCombosDialog::ask(QWidget* parent, std::vector<Json> combos) {
    // The parent owns the dialog and may delete it during the wait; the QPointer then turns null
    // and the result is none.
    QPointer<PosCombosDialog> dialog = new PosCombosDialog(std::move(combos), parent);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the wait is done by the coroutine and not by a nested event loop.
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<Json> out;
    if (dialog) {
        out = dialog->result();
        // Deleted later and not at once, because the coroutine may resume from within one of the
        // dialog's own calls.
        dialog->deleteLater();
    }
    co_return out;
}

// ---- the controller ----

PosCombos::PosCombos(QWidget* screen, PosState& state, VentasService& ventas, CombosService& combos, Hooks hooks)
    : QObject(screen), screen_(screen), state_(state), ventas_(ventas), combos_(combos), hooks_(std::move(hooks)) {}

void PosCombos::toast(const QString& text, bool error, bool success) {
    if (screen_) ToastService::show(screen_, text, error, success);
}

// Clears the discount together with the combos it came from; the loaded catalogue in
// combosDisponibles stays.
void PosCombos::reset() {
    state_.descuentoCombosCents = 0;
    state_.combosAplicados.clear();
    if (hooks_.refresh) hooks_.refresh();
    emit combosAplicados();
}

QCoro::Task<void> PosCombos::refreshCombos() {
    // Taken before the empty-cart test, so clearing the cart also outdates a request under way. If
    // request 1 is waiting and a change starts request 2, the first answer finds 2 instead of 1
    // and is dropped.
    const quint64 n = ++state_.combosSeq;
    if (state_.items.empty()) {
        reset();
        co_return;
    }
    // This object may be destroyed during the wait, and the QPointer is how the coroutine notices.
    QPointer<PosCombos> self(this);
    VentasService* service = &ventas_;
    // Built before the first suspension, so the request describes the cart as it was when this
    // number was taken.
    Json body = pos_combos::cuerpoRevision(state_.items);
    std::optional<pos_combos::Revision> revision;
    try {
        auto task = service->checkCombos(std::move(body));
        const Json answer = co_await std::move(task);
        revision = pos_combos::leerRevision(answer);
    } catch (const std::exception&) {
        revision.reset();
    }
    // Closed meanwhile, or a later re-check (or a cleared cart) has taken over.
    if (!self || state_.combosSeq != n) co_return;
    // The stored discount belonged to an earlier check of the cart, so after a failed or
    // unreadable answer it is removed instead of kept.
    if (!revision) {
        reset();
        co_return;
    }
    // Amount and list come from the same answer and are replaced together, before the screen
    // redraws and listeners are told.
    state_.descuentoCombosCents = revision->cents;
    state_.combosAplicados = std::move(revision->combos);
    if (hooks_.refresh) hooks_.refresh();
    emit combosAplicados();
}

QCoro::Task<void> PosCombos::abrirSelectorCombos() {
    // A second call during the load returns at once and does not emit selectorTerminado; the first
    // call still will.
    if (state_.cargandoCombos) co_return;
    QPointer<PosCombos> self(this);
    // The catalogue is requested only while none is held, so later openings reuse it. An empty
    // answer is requested again next time.
    if (state_.combosDisponibles.empty()) {
        state_.cargandoCombos = true;
        if (hooks_.refresh) hooks_.refresh();
        CombosService* service = &combos_;
        Json lista;
        QString error;
        // The outcome is kept in locals because no member may be touched until `self` has been
        // checked after the wait.
        bool ok = false;
        try {
            auto task = service->listarCombosPos();
            lista = co_await std::move(task);
            ok = true;
        } catch (const std::exception& e) {
            error = apiErrorText(e);
        }
        if (!self) co_return;
        // Cleared before success and failure part ways; left set, it would block every later
        // opening.
        state_.cargandoCombos = false;
        if (!ok) {
            if (hooks_.refresh) hooks_.refresh();
            toast(QStringLiteral("Error al cargar combos: ") + error, true);
            emit selectorTerminado();
            co_return;
        }
        std::vector<Json> combos;
        // An answer that is no array gives an empty list, and the dialog still opens with its
        // "nothing found" page.
        if (lista.is_array())
            for (const Json& e : lista)
                if (e.is_object()) combos.push_back(e);
        state_.combosDisponibles = std::move(combos);
        if (hooks_.refresh) hooks_.refresh();
    }
    if (!screen_) co_return;
    // The dialog receives a copy, so the list in the state stays for the next opening.
    auto task = PosCombosDialog::ask(screen_, state_.combosDisponibles);
    const std::optional<Json> elegido = co_await std::move(task);
    if (!self) co_return;
    if (elegido) agregarComboAlCarrito(*elegido);
    // Emitted after a choice and after a plain close alike.
    emit selectorTerminado();
}

void PosCombos::agregarComboAlCarrito(const Json& combo) {
    const QString nombre = pos_combos::nombre(combo);
    const Json* lineas = comboCampo(combo, "items");
    // Caught here because pos_combos::agregar would return 0 units and no message, which could
    // only produce the general failure text.
    if (!lineas || !lineas->is_array() || lineas->empty()) {
        toast(QStringLiteral("El combo \"") + nombre + QStringLiteral("\" no tiene productos configurados."), true);
        return;
    }
    // The `precioBase` and `instalar` hooks must be set: unlike `refresh`, they are used without a
    // test for empty.
    auto a = pos_combos::agregar(state_.items, state_.productos, combo, hooks_.precioBase);
    if (a.unidades > 0) {
        // The new lines reach the cart only through this hook. When it refuses them, no further
        // toast is shown from here.
        if (!hooks_.instalar(std::move(a.items))) return;
        // With no problems the toast is a success; a partial addition is shown as neither success
        // nor error, with the reason for each line left out.
        if (a.problemas.isEmpty())
            toast(QStringLiteral("Combo \"") + nombre + QStringLiteral("\" agregado al carrito."), false, true);
        else
            toast(QStringLiteral("Combo \"") + nombre + QStringLiteral("\" agregado parcialmente. ") +
                  a.problemas.join(QLatin1Char(' ')));
        return;
    }
    // No unit was added. Without messages the lines were skipped silently, for example for a
    // quantity below 1, so the general text is used.
    toast(a.problemas.isEmpty() ? QStringLiteral("No se pudo agregar el combo seleccionado.")
                                : QStringLiteral("No se pudo agregar el combo. ") + a.problemas.join(QLatin1Char(' ')),
          true);
}

#include "moc_pos_combos.cpp"
