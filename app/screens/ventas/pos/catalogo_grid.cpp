/*
 * Shows a filtered catalogue as a grid of picture tiles and reports which row the cashier picked.
 * The model keeps a pointer to a product list it doesn't own, plus the positions in that list to
 * show, so a grid row is turned into a product through those positions. The delegate paints
 * straight from the product, fetching it from the model by row instead of going through roles. The
 * view works out the cell size from its width and column count, and hands that size to the
 * delegate before it lays out the grid. Clicks and keys both end in the same tapped signal, which
 * carries a grid row and not a catalogue position.
 */
#include "screens/ventas/pos/catalogo_grid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "documents/pos_totales.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/pos_logic.h"
#include "widgets/remote_image_cache.h"

ProductosGridModel::ProductosGridModel(QObject* parent) : QAbstractListModel(parent) {}

// The list and the positions change together inside one reset, so a view can't read new positions
// against the old list. The reset also makes the view drop its current tile. The pointer is kept,
// so the vector must stay where it is until the next call.
void ProductosGridModel::setRows(const std::vector<productos_model::Producto>* catalogo, std::vector<int> rows) {
    beginResetModel();
    catalogo_ = catalogo;
    rows_ = std::move(rows);
    endResetModel();
}

// Asks the view to repaint all rows without a reset, so the current tile and the scroll position
// survive. With no rows the last index would be built from row -1, hence the check.
void ProductosGridModel::pricesChanged() {
    if (!rows_.empty()) emit dataChanged(index(0), index(int(rows_.size()) - 1));
}

int ProductosGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

// Null for a row outside the grid or a position outside the catalogue, so callers test the pointer
// instead of the row. The pointer aims into the catalogue vector and lasts as long as its elements
// do.
const productos_model::Producto* ProductosGridModel::producto(int row) const {
    const int i = catalogIndex(row);
    return i < 0 ? nullptr : &(*catalogo_)[size_t(i)];
}

// Checks twice: the row against the positions shown, then the stored position against the list.
// With positions {4, 7} and a list of 6 products, row 0 gives 4, while rows 1 and 2 give -1.
int ProductosGridModel::catalogIndex(int row) const {
    if (!catalogo_ || row < 0 || row >= int(rows_.size())) return -1;
    const int i = rows_[size_t(row)];
    return i >= 0 && i < int(catalogo_->size()) ? i : -1;
}

// Serves text, accessibility and tooltips; price and stock go into the accessible text because the
// painted tile offers a screen reader nothing to read.
QVariant ProductosGridModel::data(const QModelIndex& index, int role) const {
    const auto* p = producto(index.row());
    if (!p) return {};
    switch (role) {
    case Qt::DisplayRole:
        return p->nombre;
    case Qt::AccessibleTextRole:
        return p->nombre + QStringLiteral(", ") + pos_totales::money(precio(*p)) + QStringLiteral(", existencias ") +
               pos_logic::stockLabel(*p);
    case Qt::ToolTipRole:
        return p->codigoBarra.trimmed().isEmpty() ? p->nombre : p->nombre + QStringLiteral(" · ") + p->codigoBarra;
    default:
        return {};
    }
}

ProductoTileDelegate::ProductoTileDelegate(RemoteImageCache* cache, QObject* parent)
    : QStyledItemDelegate(parent), cache_(cache) {}

QSize ProductoTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return tile_; }

// The tile is drawn top down: card, picture, barcode tag, name, price, then stock badge with the
// category beside it. Each step sets its own font, pen and brush, and the outer save and restore
// keep them from leaking into the next tile.
void ProductoTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ProductosGridModel*>(index.model());
    const auto* p = model ? model->producto(index.row()) : nullptr;
    if (!p) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Each tile gives up half the gap on every side, so two neighbours end up a full kGap apart.
    const int half = ProductosGridView::kGap / 2;
    const QRect r = option.rect.adjusted(half, half, -half, -half);
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    QPainterPath card;
    card.addRoundedRect(QRectF(r), 10, 10);
    painter->fillPath(card, option.palette.color(QPalette::Base));
    painter->setPen(QPen(selected || focused ? option.palette.color(QPalette::Highlight) : QColor(0xE0, 0xE0, 0xE0),
                         selected || focused ? 2 : 1));
    painter->drawPath(card);

    // The text gets at most 64 pixels and the picture the rest. A card 338 high leaves 338 - 64 -
    // 2 = 272 for the picture; the minimum of 10 keeps its size valid on tiny tiles.
    const int textBlock = qMin(r.height() / 2, 64);
    const QRect pic(r.left() + 1, r.top() + 1, r.width() - 2, qMax(10, r.height() - textBlock - 2));
    painter->save();
    // The clip gives the picture the card's rounded corners. It has its own save and restore so
    // that the texts below are drawn unclipped.
    painter->setClipPath(card);
    painter->drawPixmap(pic.topLeft(), posPicture(cache_, model->pictureUrl(*p), pic.size()));
    painter->restore();

    QFont base = option.font;
    const QString codigo = p->codigoBarra.trimmed();
    if (!codigo.isEmpty()) {
        QFont small = base;
        small.setPixelSize(10);
        painter->setFont(small);
        const QFontMetrics fm(small);
        const QString shown = fm.elidedText(codigo, Qt::ElideRight, pic.width() / 2);
        const QRect tag(pic.right() - fm.horizontalAdvance(shown) - 12, pic.top() + 6, fm.horizontalAdvance(shown) + 8,
                        fm.height() + 2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(tag, 4, 4);
        painter->setPen(Qt::black);
        painter->drawText(tag, Qt::AlignCenter, shown);
    }

    const int x = r.left() + 8;
    const int w = r.width() - 16;
    int y = pic.bottom() + 4;
    QFont bold = base;
    bold.setBold(true);
    bold.setPixelSize(13);
    painter->setFont(bold);
    painter->setPen(option.palette.color(QPalette::Text));
    const QFontMetrics fb(bold);
    painter->drawText(QRect(x, y, w, fb.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      fb.elidedText(p->nombre, Qt::ElideRight, w));
    y += fb.height();
    QFont normal = base;
    normal.setPixelSize(12);
    painter->setFont(normal);
    const QFontMetrics fn(normal);
    painter->setPen(QColor(0x2E, 0x7D, 0x32));
    painter->drawText(QRect(x, y, w, fn.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      pos_totales::money(model->precio(*p)));
    y += fn.height() + 2;

    const QString badge = pos_logic::stockLabel(*p);
    QColor color(0x2E, 0x7D, 0x32);
    if (pos_logic::nivelStock(*p) == pos_logic::NivelStock::Medio) color = QColor(0xEF, 0x6C, 0x00);
    if (pos_logic::nivelStock(*p) == pos_logic::NivelStock::Bajo) color = QColor(0xC6, 0x28, 0x28);
    // The badge is measured first, since the category gets only the width it leaves over.
    const int bw = fn.horizontalAdvance(badge) + 12;
    const QRect badgeRect(r.right() - 8 - bw, y, bw, fn.height() + 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(badgeRect, 8, 8);
    painter->setPen(Qt::white);
    painter->drawText(badgeRect, Qt::AlignCenter, badge);
    QFont grey = normal;
    grey.setPixelSize(11);
    painter->setFont(grey);
    painter->setPen(QColor(0x9E, 0x9E, 0x9E));
    const QString categoria = p->categorias ? p->categorias->nombre : QString();
    painter->drawText(QRect(x, y, w - bw - 6, fn.height() + 2), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(grey).elidedText(categoria, Qt::ElideRight, w - bw - 6));
    painter->restore();
}

ProductosGridView::ProductosGridView(RemoteImageCache* cache, QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("ProductosGrid"));
    setAccessibleName(QStringLiteral("Productos"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    model_ = new ProductosGridModel(this);
    delegate_ = new ProductoTileDelegate(cache, this);
    setModel(model_);
    setItemDelegate(delegate_);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& i) { emit tapped(i.row()); });
    if (cache) {
        // A picture that arrives repaints the tiles on screen; those off screen never asked.
        connect(cache, &RemoteImageCache::loaded, viewport(), qOverload<>(&QWidget::update));
        connect(cache, &RemoteImageCache::failedToLoad, viewport(), qOverload<>(&QWidget::update));
    }
}

void ProductosGridView::setColumns(int columns) {
    // An unchanged count returns early, so the caller can pass it on every window resize.
    if (columns == columns_) return;
    columns_ = qMax(1, columns);
    relayout();
}

void ProductosGridView::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    relayout();
}

void ProductosGridView::relayout() {
    // The width is floored at 40 pixels per column, which keeps the tile size positive before the
    // view has a real width. With 3 columns and a viewport of 801: width 800, cell 266, tile 254,
    // and a cell height of 254 * 4 / 3 + 12 = 350.
    const int width = qMax(columns_ * 40, viewport()->width() - 1);
    const int cell = width / columns_;
    const int tileW = cell - kGap;
    const QSize grid(cell, tileW * 4 / 3 + kGap);
    // A new grid size can show or hide the scroll bar, which resizes the viewport and leads back
    // here; stopping at an equal size ends that round.
    if (grid == gridSize()) return;
    delegate_->setTileSize(grid);
    setGridSize(grid);
}

void ProductosGridView::keyPressEvent(QKeyEvent* e) {
    // These keys return before the base class sees them, so one press gives one tap. Without a
    // current tile they go on to QListView like any other key.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        emit tapped(currentIndex().row());
        e->accept();
        return;
    }
    QListView::keyPressEvent(e);
}

#include "moc_catalogo_grid.cpp"
