/*
 * Shows the cart of the sales screen as a scrolling column: the product lines, the totals, the
 * save button and a quick summary. Data comes in through CartPanel::mostrar, which matches the
 * number of line widgets to the items and passes each item to the widget at the same position.
 * Clicks go the other way as signals, to which the panel adds the line's current index. The panel
 * doesn't change the cart itself, so a click alters what is shown only once mostrar is called with
 * new data. Pictures come from a shared cache, with a placeholder until a product's own is there.
 */
#include "screens/ventas/pos/cart_panel.h"

#include <cmath>

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "utils/display_text.h"
#include "utils/placeholder_picture.h"
#include "widgets/remote_image_cache.h"
#include "widgets/styled_frame.h"

namespace {

// A one-line label that cuts its text with an ellipsis instead of widening its column.
class CartElideLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Both hints replace QLabel's width, which would follow the full text, with a small fixed one
    // and keep its height for the font in use. A long product name thus can't push the row wider.
    QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {60, QLabel::sizeHint().height()}; }

protected:
    // Only the drawn text is cut; text() keeps the whole name, which setItem reads back for the
    // tooltip. The cut is worked out at each paint, so it follows a resize without further code.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

QToolButton* cartToolButton(const QString& text, QWidget* parent, const QString& css = {}) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAutoRaise(true);
    // Lets a click take the keyboard focus too; a QToolButton by default gets it only through the
    // Tab key.
    b->setFocusPolicy(Qt::StrongFocus);
    if (!css.isEmpty()) b->setStyleSheet(css);
    return b;
}

}  // namespace

// The result has exactly the asked size. The picture is scaled until it covers that size and then
// cropped from the top left: 400 x 200 for a 36 x 36 box becomes 72 x 36, of which the left 36
// columns are kept. A null cache, an empty address or a picture the cache can't give yet leads to
// the placeholder.
QPixmap posPicture(RemoteImageCache* cache, const QString& url, QSize size) {
    if (cache && !url.isEmpty())
        if (auto pm = cache->pixmap(url))
            return pm->scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .copy(0, 0, size.width(), size.height());
    // The shop's placeholder picture, cropped to fill like a product's own; read once per
    // size, as every tile on screen paints it (UI thread only).
    // Kept as images: a static pixmap would outlive the application's graphics system.
    static QHash<QPair<int, int>, QImage> placeholders;
    const QPair<int, int> key(size.width(), size.height());
    auto it = placeholders.find(key);
    if (it == placeholders.end()) {
        // Bounds the memory when tiles are resized through many sizes: a new size arriving while
        // 17 are held empties the table first. The iterator this invalidates is set anew by the
        // insert.
        if (placeholders.size() > 16) placeholders.clear();
        it = placeholders.insert(key, placeholderPicture(qMax(size.width(), size.height()))
                                          .scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                          .copy(0, 0, size.width(), size.height())
                                          .toImage());
    }
    return QPixmap::fromImage(*it);
}

CartLineWidget::CartLineWidget(RemoteImageCache* cache, QWidget* parent) : QFrame(parent), cache_(cache) {
    setFrameLook(this, QStringLiteral("CartLine"), outlinedLook(8, QStringLiteral("#E0E0E0")));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 6, 8, 6);
    col->setSpacing(4);
    auto* top = new QHBoxLayout();
    picture_ = new QLabel(this);
    picture_->setFixedSize(36, 36);
    top->addWidget(picture_);
    title_ = new CartElideLabel(this);
    title_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // With the width hint ignored, the title takes just what the picture leaves over, and the
    // elision does the rest.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(title_, 1);
    col->addLayout(top);

    auto* bottom = new QHBoxLayout();
    auto* prices = new QVBoxLayout();
    prices->setSpacing(0);
    auto* priceRow = new QHBoxLayout();
    price_ = new QLabel(this);
    price_->setStyleSheet(QStringLiteral("color: #2E7D32;"));
    priceRow->addWidget(price_);
    editPrice_ = cartToolButton(QStringLiteral("✎"), this);
    editPrice_->setToolTip(QStringLiteral("Editar precio"));
    priceRow->addWidget(editPrice_);
    priceRow->addStretch();
    prices->addLayout(priceRow);
    listPrice_ = new QLabel(this);
    listPrice_->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 11px; text-decoration: line-through;"));
    prices->addWidget(listPrice_);
    bottom->addLayout(prices, 1);

    minus_ = cartToolButton(QStringLiteral("−"), this);
    quantity_ = new QPushButton(this);
    quantity_->setFlat(true);
    quantity_->setStyleSheet(QStringLiteral("font-weight: bold; min-width: 28px;"));
    plus_ = cartToolButton(QStringLiteral("+"), this);
    bottom->addWidget(minus_);
    bottom->addWidget(quantity_);
    bottom->addWidget(plus_);
    amount_ = new QLabel(this);
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    amount_->setMinimumWidth(80);
    bottom->addWidget(amount_, 1);
    delete_ = cartToolButton(QStringLiteral("✕"), this, QStringLiteral("color: #C62828;"));
    delete_->setToolTip(QStringLiteral("Eliminar"));
    bottom->addWidget(delete_);
    col->addLayout(bottom);

    // These signals carry no position, as a line doesn't know its own; CartPanel adds it when it
    // passes them on.
    connect(minus_, &QToolButton::clicked, this, &CartLineWidget::menos);
    connect(plus_, &QToolButton::clicked, this, &CartLineWidget::mas);
    connect(quantity_, &QPushButton::clicked, this, &CartLineWidget::cantidad);
    connect(delete_, &QToolButton::clicked, this, &CartLineWidget::eliminar);
    connect(editPrice_, &QToolButton::clicked, this, &CartLineWidget::editarPrecio);
    // A picture may arrive after the line was drawn with the placeholder. The address is compared
    // with the current one, since the line may have been given another product in the meantime.
    if (cache_)
        connect(cache_, &RemoteImageCache::loaded, this, [this](const QString& url) {
            if (url == url_) showPicture();
        });
}

// The label's size is fixed in the constructor, so it's right even before the first layout.
void CartLineWidget::showPicture() { picture_->setPixmap(posPicture(cache_, url_, picture_->size())); }

void CartLineWidget::setItem(const cart_item::CartItem& item, const QString& pictureUrl, bool puedeEditarPrecio) {
    const auto& p = item.producto;
    // Most lines are unchanged by a change of the cart: they keep what they show.
    const Shown shown{p.id, p.nombre, p.codigoBarra, p.precio, item.cantidad, item.precio, pictureUrl, puedeEditarPrecio};
    // Whatever the line displays has to be part of Shown. A value left out of it would stay stale
    // on screen when it alone changes.
    if (shown_ && *shown_ == shown) return;
    shown_ = shown;
    // The null test matters on the first call: a product without a picture has the same empty
    // address as a new line, and would otherwise never get its placeholder.
    if (pictureUrl != url_ || picture_->pixmap().isNull()) {
        url_ = pictureUrl;
        showPicture();
    }
    // A barcode of " 750 " and the name "Pan" give "750 - Pan"; a blank barcode leaves the name
    // alone, without the dash.
    const QString codigo = p.codigoBarra.trimmed();
    title_->setText(codigo.isEmpty() ? p.nombre : codigo + QStringLiteral(" - ") + p.nombre);
    title_->setToolTip(display_text::plainToolTip(title_->text()));
    price_->setText(pos_totales::money(item.precio));
    editPrice_->setVisible(puedeEditarPrecio);
    // Prices are doubles, so differences up to 0.001 count as equal. A product listed at 25.00 and
    // sold at 22.50 shows 22.50 with 25.00 struck through; at 25.0004 the list price stays hidden.
    const bool distinto = std::fabs(item.precio - p.precio) > 0.001;
    listPrice_->setVisible(distinto);
    listPrice_->setText(pos_totales::money(p.precio));
    quantity_->setText(QString::number(item.cantidad));
    // The amount is reckoned in cents by lineaCents; when that yields no value the line shows
    // zero.
    amount_->setText(pos_totales::moneyCents(pos_totales::lineaCents(item).value_or(0)));
    // The accessible name set below replaces the label's text for screen readers, so the figure is
    // given again as the description.
    amount_->setAccessibleDescription(amount_->text());

    // Each line has the same symbols on its buttons; the product's name in the accessible name
    // tells them apart.
    minus_->setAccessibleName(QStringLiteral("Restar: ") + p.nombre);
    plus_->setAccessibleName(QStringLiteral("Sumar: ") + p.nombre);
    quantity_->setAccessibleName(QStringLiteral("Cantidad: ") + p.nombre);
    delete_->setAccessibleName(QStringLiteral("Eliminar: ") + p.nombre);
    editPrice_->setAccessibleName(QStringLiteral("Editar precio: ") + p.nombre);
    amount_->setAccessibleName(QStringLiteral("Importe: ") + p.nombre);
}

CartPanel::CartPanel(RemoteImageCache* cache, QWidget* parent) : QScrollArea(parent), cache_(cache) {
    setObjectName(QStringLiteral("CartPanel"));
    // The content follows the viewport's width and, with no horizontal bar, must fit into it,
    // which the eliding titles make possible.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    // Kept so that addEditorParts can later insert its widgets beside the save button.
    column_ = col;
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(8);

    QFrame* card = makeStyledFrame(content, QStringLiteral("CartCard"), outlinedLook(10, QStringLiteral("#E0E0E0")));
    auto* cardCol = new QVBoxLayout(card);
    auto* header = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Carrito"), card);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    header->addWidget(title);
    header->addStretch();
    vaciar_ = new QPushButton(QStringLiteral("Vaciar"), card);
    vaciar_->setAccessibleName(QStringLiteral("Vaciar"));
    vaciar_->setFlat(true);
    vaciar_->setStyleSheet(QStringLiteral("QPushButton { color: #C62828; border: none; padding: 2px 6px; }"));
    header->addWidget(vaciar_);
    cardCol->addLayout(header);

    empty_ = new QLabel(QStringLiteral("No hay productos. Agrega artículos."), card);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: #9E9E9E; padding: 16px;"));
    cardCol->addWidget(empty_);
    // An empty layout that holds the place between the hint and the totals; mostrar fills it with
    // lines.
    linesBox_ = new QVBoxLayout();
    linesBox_->setSpacing(6);
    cardCol->addLayout(linesBox_);
    totales_ = new TotalesBlock(card);
    cardCol->addWidget(totales_);
    col->addWidget(card);

    guardar_ = new QPushButton(QStringLiteral("Guardar"), content);
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    guardar_->setMinimumHeight(40);
    guardar_->setStyleSheet(QStringLiteral("QPushButton { background: #2E7D32; color: white; border-radius: 8px;"
                                           " font-weight: bold; } QPushButton:disabled { background: #A5D6A7; }"));
    col->addWidget(guardar_);

    QFrame* resumenCard =
        makeStyledFrame(content, QStringLiteral("ResumenCard"), outlinedLook(10, QStringLiteral("#E0E0E0")));
    auto* rc = new QVBoxLayout(resumenCard);
    resumen_ = new ResumenRapido(resumenCard);
    rc->addWidget(resumen_);
    col->addWidget(resumenCard);
    // Takes up spare height, so the cards stay at the top instead of spreading out.
    col->addStretch(1);
    setWidget(content);

    connect(vaciar_, &QPushButton::clicked, this, &CartPanel::vaciar);
    connect(guardar_, &QPushButton::clicked, this, &CartPanel::guardar);
    connect(totales_, &TotalesBlock::editarDescuento, this, &CartPanel::editarDescuento);
    connect(totales_, &TotalesBlock::editarPropina, this, &CartPanel::editarPropina);
    connect(totales_, &TotalesBlock::editarEnvio, this, &CartPanel::editarEnvio);
}

// Compares pointers only. It gives -1 for a line no longer in lines_, such as one waiting for its
// deferred deletion.
int CartPanel::indexOf(QObject* line) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i] == line) return int(i);
    return -1;
}

// Widgets belong to positions, not products. When the first of three items goes, the first two
// widgets take over the remaining items and the third is removed. A null items pointer counts as
// an empty cart.
void CartPanel::mostrar(const CartPanelVista& v) {
    static const std::vector<cart_item::CartItem> kSinLineas;
    const auto& items = v.items ? *v.items : kSinLineas;
    // Signals are connected here, once per widget, and not when an item is set; connecting on each
    // refresh would report one click several times.
    while (lines_.size() < items.size()) {
        auto* line = new CartLineWidget(cache_, widget());
        linesBox_->addWidget(line);
        lines_.push_back(line);
        // The index is looked up when the signal comes, so a line keeps working as others go.
        connect(line, &CartLineWidget::menos, this, [this, line] { emit menos(indexOf(line)); });
        connect(line, &CartLineWidget::mas, this, [this, line] { emit mas(indexOf(line)); });
        connect(line, &CartLineWidget::cantidad, this, [this, line] { emit cantidad(indexOf(line)); });
        connect(line, &CartLineWidget::eliminar, this, [this, line] { emit eliminar(indexOf(line)); });
        connect(line, &CartLineWidget::editarPrecio, this, [this, line] { emit editarPrecio(indexOf(line)); });
    }
    while (lines_.size() > items.size()) {
        // Deleted later: the removal may come from this very line's button.
        lines_.back()->hide();
        // Deletion waits for the event loop, so the line is hidden first to vanish at once, and
        // leaves lines_ right away to keep the two lists equally long for the loop below.
        lines_.back()->deleteLater();
        lines_.pop_back();
    }
    // Each line gets its item on every call, and setItem returns early if nothing it shows has
    // changed. Without a pictureUrl function the address is empty and the placeholder appears.
    for (size_t i = 0; i < items.size(); ++i)
        lines_[i]->setItem(items[i], v.pictureUrl ? v.pictureUrl(items[i].producto) : QString(), v.puedeEditarPrecio);
    empty_->setVisible(items.empty());
    totales_->mostrar(v.totales, v.totalesVista);
    resumen_->mostrar(v.totales);
    guardar_->setEnabled(v.guardarHabilitado);
    // Before addEditorParts has run there is no invoice button, and the save button keeps its
    // fixed text; only its enabled state follows the data.
    if (facturar_) {
        guardar_->setText(v.guardarTexto);
        guardar_->setAccessibleName(v.guardarTexto);
        facturar_->setText(v.facturarTexto);
        facturar_->setAccessibleName(v.facturarTexto);
        facturar_->setEnabled(v.facturarHabilitado);
    }
}

void CartPanel::addEditorParts(QWidget* paymentCard) {
    // Makes the call take effect once. A repeated call returns before touching paymentCard, whose
    // parent then stays as it was.
    if (facturar_) return;
    facturar_ = new QPushButton(QStringLiteral("Facturar"), widget());
    facturar_->setAccessibleName(QStringLiteral("Facturar"));
    facturar_->setMinimumHeight(40);
    facturar_->setStyleSheet(QStringLiteral("QPushButton { background: #512DA8; color: white; border-radius: 8px;"
                                            " font-weight: bold; } QPushButton:disabled { background: #B39DDB; }"));
    // The place is looked up from the save button: that is item 1 after the cart card, so the
    // invoice button goes in at 2, paymentCard at 3, and the summary moves down to 4.
    const int at = column_->indexOf(guardar_) + 1;
    column_->insertWidget(at, facturar_);
    // From here on the scrolled content owns paymentCard and deletes it along with itself. The
    // pointer must not be null.
    paymentCard->setParent(widget());
    column_->insertWidget(at + 1, paymentCard);
    connect(facturar_, &QPushButton::clicked, this, &CartPanel::facturar);
}

#include "moc_cart_panel.cpp"
