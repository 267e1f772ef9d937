/*
 * Turns customer records into table cells and into painted cards. The constructor gives the base
 * model one text function per column, and tarjetaAt() builds a card from those same cell texts, so
 * the table and the cards show the same values. The cards' proxy supplies the spoken text and
 * tooltip, while the delegate measures and paints straight from the source model by row number, so
 * proxy and source must keep the same row order. Mouse and key input on a card ends in
 * menuRequested(); opening a menu is left to the receiver. The permission callback is asked again
 * whenever an action list is built.
 */
#include "screens/clientes/clientes_table_model.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "models/json_readers.h"
#include "screens/clientes/clientes_formato.h"
#include "widgets/material_icons.h"

namespace {

// A font sized in pixels reports a point size of -1, hence the second branch: 13 px becomes 11,
// and 9 px stays at 9 because of the floor. sizeHint() and paint() both use it, so the measured
// chips match the drawn ones.
QFont chipFont(const QFont& base) {
    QFont f = base;
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 0.9);
    else if (f.pixelSize() > 0) f.setPixelSize(qMax(9, int(f.pixelSize() * 0.9)));
    return f;
}

// Walks two nested objects and gives "-" as soon as one is missing or is not an object.
QString ciudadDe(const Json& r) {
    const Json* dir = json_readers::field(r, "direccion_predeterminada");
    if (!dir || !dir->is_object()) return QStringLiteral("-");
    const Json* ciudad = json_readers::field(*dir, "ciudad");
    if (!ciudad || !ciudad->is_object()) return QStringLiteral("-");
    return clientes::textoOGuion(*ciudad, "name");
}

// An empty value reads as "0" here, not as the "-" of the plain text columns.
QString puntosDe(const Json& r) {
    const QString p = clientes::texto(r, "puntos");
    return p.isEmpty() ? QStringLiteral("0") : p;
}

// Taken off all four sides of an item, so two stacked cards have 12 px between their panels before
// any spacing of the view.
constexpr int kMargen = 6;     // between cards
constexpr int kRelleno = 12;   // inside a card
constexpr int kMenu = 28;      // menu button side

}  // namespace

ClientesTableModel::ClientesTableModel(Permiso permiso, QObject* parent)
    : RowsTableModel(parent), permiso_(std::move(permiso)) {
    // The inner function keeps the bare pointer, not a copy of the text, so the key must outlive
    // the model, as a string literal does.
    const auto guion = [](const char* key) {
        return [key](const Json& r) { return clientes::textoOGuion(r, key); };
    };
    // The order must follow enum Column, from Id at 0 to Ciudad at 9: tarjetaAt() and data()
    // address cells through those values, so a new column has to be added in both places.
    setColumns({{QStringLiteral("#"), [](const Json& r) { return clientes::texto(r, "id"); }},
                {QStringLiteral("Nombre"), guion("nombre")},
                {QStringLiteral("DNI"), guion("dni")},
                {QStringLiteral("Tipo DNI"), guion("tipo_dni")},
                {QStringLiteral("Email"), guion("email")},
                {QStringLiteral("Teléfono"), guion("telefono")},
                {QStringLiteral("Tipo"), guion("tipo_cliente")},
                {QStringLiteral("Puntos"), &puntosDe},
                {QStringLiteral("Saldo"),
                 [](const Json& r) { return clientes::dinero(json_readers::field(r, "saldo")); }},
                {QStringLiteral("Ciudad"), &ciudadDe}});
    // The record is ignored: the actions depend on permissions alone and are the same for all
    // rows.
    setActions(QStringLiteral("Acciones"), [this](const Json&) { return tableActions(); });
}

// The row must exist, as no range check is made here.
ClienteTarjeta ClientesTableModel::tarjetaAt(int row) const {
    const Json& o = rowAt(row);
    const auto cell = [&](Column c) { return textAt(row, c); };
    ClienteTarjeta t;
    t.titulo = cell(Nombre);
    // Number and type are read from the record, not from their cells, because one chip joins them.
    // With both empty it reads "DNI: - (-)".
    const QString tipoDni = clientes::texto(o, "tipo_dni");
    QString dni = clientes::texto(o, "dni");
    if (dni.isEmpty()) dni = QStringLiteral("-");
    // Seven chips whatever the data holds, which is what keeps the cards at one height for a given
    // width.
    t.chips = {QStringLiteral("DNI: ") + dni + QLatin1Char(' ') + QLatin1Char('(') +
                   (tipoDni.isEmpty() ? QStringLiteral("-") : tipoDni) + QLatin1Char(')'),
               QStringLiteral("Tipo: ") + cell(Tipo),
               QStringLiteral("Email: ") + cell(Email),
               QStringLiteral("Teléfono: ") + cell(Telefono),
               QStringLiteral("Ciudad: ") + cell(Ciudad),
               QStringLiteral("Puntos: ") + cell(Puntos),
               QStringLiteral("Saldo: ") + cell(Saldo)};
    // An exact, case-sensitive match; another value or an empty one leaves the card with the other
    // tint.
    t.empresa = clientes::texto(o, "tipo_cliente") == QLatin1String("Empresa");
    return t;
}

QList<RowAction> ClientesTableModel::saldoActions() const {
    if (!permiso_(QStringLiteral("ventas.ver"))) return {};
    return {RowAction(QStringLiteral("Ventas"), true, QStringLiteral("point_of_sale"))};
}

QList<RowAction> ClientesTableModel::tableActions() const {
    QList<RowAction> out;
    if (permiso_(QStringLiteral("clientes.ver"))) out.append(RowAction(QStringLiteral("Ver")));
    if (permiso_(QStringLiteral("clientes.editar"))) out.append(RowAction(QStringLiteral("Editar")));
    return out;
}

// Builds on tableActions(), so an action added there reaches the card menu too.
QList<RowAction> ClientesTableModel::cardActions() const {
    QList<RowAction> out = tableActions();
    if (permiso_(QStringLiteral("ventas.ver")))
        out.append(RowAction(QStringLiteral("Ver Ventas"), true, QStringLiteral("point_of_sale")));
    return out;
}

// Steps in for two roles of the Saldo column and leaves the rest to the base. The row is checked
// first because textAt() is called with it.
QVariant ClientesTableModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && index.column() == Saldo && index.row() < rowCount()) {
        if (role == RowActionsDelegate::ActionsRole) {
            const auto a = saldoActions();
            return a.isEmpty() ? QVariant() : RowActionsDelegate::pack(a);
        }
        if (role == Qt::AccessibleTextRole && !saldoActions().isEmpty())
            return textAt(index.row(), Saldo) + QStringLiteral(", Ventas");
    }
    return RowsTableModel::data(index, role);
}

// --- cards --------------------------------------------------------------------------------

ClienteCardsModel::ClienteCardsModel(const ClientesTableModel& source, QObject* parent)
    : QIdentityProxyModel(parent), source_(source) {
    // setSourceModel() takes a non-const pointer, hence the cast. The source must outlive the
    // proxy, since data() reads through source_ directly.
    setSourceModel(const_cast<ClientesTableModel*>(&source));
}

// The column plays no part, and the proxy row is used as the source row. Sorting or filtering here
// would first need a mapping back to the source.
QVariant ClienteCardsModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)) {
        const ClienteTarjeta& t = source_.tarjetaAt(index.row());
        return t.titulo + QStringLiteral(". ") + t.chips.join(QStringLiteral(", "));
    }
    return QIdentityProxyModel::data(index, role);
}

// The view does not take ownership of a delegate; passing it as the parent is what ties their
// lifetimes.
ClienteCardDelegate::ClienteCardDelegate(const ClientesTableModel& model, QListView* view)
    : QStyledItemDelegate(view), model_(model), view_(view) {
    view->setItemDelegate(this);
    view->installEventFilter(this);
}

// Takes the whole item rectangle, margin included. For an item at (0, 0) of width 400, the inner
// right edge is 393, so the button starts at x = 393 - 6 - 28 = 359 and y = 12.
QRect ClienteCardDelegate::menuRect(const QRect& card) {
    const QRect inner = card.adjusted(kMargen, kMargen, -kMargen, -kMargen);
    return QRect(inner.right() - kRelleno / 2 - kMenu, inner.top() + kRelleno / 2, kMenu, kMenu);
}

// For a width of 500 and a font height of 14, there are 2 columns of 250 and chips 22 high. Seven
// chips take 4 rows, so the height is 4 * 22 + 3 * 6 = 106, and the fifth chip starts at (0, 56).
QList<QRect> ClienteCardDelegate::layoutChips(const QStringList& chips, int width, const QFontMetrics& fm,
                                              int* height) const {
    // A grid whose shape depends on the width only, so every card has the same height
    // and the view lays out thousands of them without measuring each.
    const int columns = qBound(1, width / 200, 4);
    const int cellW = qMax(40, width / columns);
    const int h = fm.height() + 8;
    QList<QRect> out;
    for (int i = 0; i < chips.size(); ++i)
        out.append(QRect((i % columns) * cellW, (i / columns) * (h + 6), cellW - 6, h));
    // Rounded up, so 7 chips in 4 columns take 2 rows. No chips give 0, where the formula would
    // give -6.
    const int rows = (int(chips.size()) + columns - 1) / columns;
    *height = rows == 0 ? 0 : rows * h + (rows - 1) * 6;
    return out;
}

// Must add up to what paint() draws: margins, padding, title row, the 9 px around the divider and
// the chips. With a bold height below 28 and chips of 106, that is 12 + 24 + 28 + 9 + 106 = 179.
QSize ClienteCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = qMax(200, view_->viewport()->width());
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics fmBold(bold);
    const QFont small = chipFont(option.font);
    const QFontMetrics fm(small);
    int chipsH = 0;
    layoutChips(model_.tarjetaAt(index.row()).chips, width - 2 * (kMargen + kRelleno), fm, &chipsH);
    const int head = qMax(fmBold.height(), kMenu);
    return QSize(width, 2 * kMargen + 2 * kRelleno + head + 9 + chipsH);
}

void ClienteCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ClienteTarjeta& t = model_.tarjetaAt(index.row());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(kMargen, kMargen, -kMargen, -kMargen);
    // Light purple for companies, light blue otherwise; the text stays dark on both.
    const QColor fondo(t.empresa ? QStringLiteral("#F3E5F5") : QStringLiteral("#E3F2FD"));
    const QColor tinta(QStringLiteral("#1f1f1f"));
    QPainterPath path;
    path.addRoundedRect(QRectF(card), 10, 10);
    p->fillPath(path, fondo);
    // The base paint() is not called, so the border has to show the keyboard focus.
    const bool focused = option.state & QStyle::State_HasFocus;
    p->setPen(QPen(focused ? option.palette.color(QPalette::Highlight) : QColor(0, 0, 0, 40), focused ? 2 : 1));
    p->drawPath(path);

    const QRect inner = card.adjusted(kRelleno, kRelleno, -kRelleno, -kRelleno);
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(tinta);
    const int head = qMax(QFontMetrics(bold).height(), kMenu);
    // Stops short of the menu button, so a long name is elided before it.
    const QRect titleRect(inner.left(), inner.top(), inner.width() - kMenu - 4, head);
    p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(t.titulo, Qt::ElideRight, titleRect.width()));
    p->setFont(MaterialIcons::font(22));
    p->drawText(menuRect(option.rect), Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("more_vert")));

    // These 4 px and the 5 px below the line are the 9 in sizeHint(); change them together.
    const int divY = inner.top() + head + 4;
    p->setPen(QColor(0, 0, 0, 50));
    p->drawLine(inner.left(), divY, inner.right(), divY);

    const QFont small = chipFont(option.font);
    p->setFont(small);
    const QFontMetrics fm(small);
    int chipsH = 0;
    const QList<QRect> rects = layoutChips(t.chips, inner.width(), fm, &chipsH);
    const QPoint origin(inner.left(), divY + 5);
    for (int i = 0; i < rects.size(); ++i) {
        const QRect cell = rects[i].translated(origin);
        // The chip as wide as its text, within its cell.
        const QRect r(cell.topLeft(), QSize(qMin(cell.width(), fm.horizontalAdvance(t.chips[i]) + 22), cell.height()));
        QPainterPath chip;
        chip.addRoundedRect(QRectF(r), 8, 8);
        p->fillPath(chip, QColor(255, 255, 255, 170));
        p->setPen(tinta);
        // The insets use 14 of the 22 px added to the text width, so a text of 80 gets 88 and is
        // cut only when the cell limits the chip.
        p->drawText(r.adjusted(8, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(t.chips[i], Qt::ElideRight, r.width() - 14));
    }
    p->restore();
}

// Acts on release. The left button counts only inside the painted menu button and anchors the menu
// below it; the right button works anywhere on the card and uses the pointer position.
bool ClienteCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && menuRect(option.rect).contains(me->position().toPoint())) {
            emit menuRequested(index.row(), view_->viewport()->mapToGlobal(menuRect(option.rect).bottomLeft()));
            return true;
        }
        if (me->button() == Qt::RightButton) {
            emit menuRequested(index.row(), me->globalPosition().toPoint());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Keys reach the view itself, not its delegate, hence the filter. Returning true keeps the view
// from also handling the key; with no current card, the key takes its usual way.
bool ClienteCardDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = view_->currentIndex();
        if (current.isValid() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Menu ||
                                  key == Qt::Key_Space)) {
            emit menuRequested(current.row(),
                               view_->viewport()->mapToGlobal(menuRect(view_->visualRect(current)).bottomLeft()));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

#include "moc_clientes_table_model.cpp"
