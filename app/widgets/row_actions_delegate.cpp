/*
 * Draws a table cell as a chip, a name cell or text with action buttons, and turns a click, a menu
 * entry or a screen reader's press into one signal, actionTriggered. The actions come from the
 * model as a QVariant under ActionsRole, which pack builds and unpack reads anew each time they
 * are needed. Painting, hit testing, sizing and accessibility share buttonRects, so a change of
 * layout belongs there. The constructor ties the delegate to its view; view_ and menu_ are the
 * state the methods share.
 */
#include "widgets/row_actions_delegate.h"

#include <QTextLayout>

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include "widgets/chip_paint.h"
#include "widgets/material_icons.h"
#include "widgets/row_actions_accessible.h"

// The view must not be null, as it is used at once. Key presses come in through the event filter
// set here and right clicks through the signal below; both end in openMenu.
RowActionsDelegate::RowActionsDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {
    view->setItemDelegate(this);
    view->installEventFilter(this);
    // Without this policy the view does not emit customContextMenuRequested, and a right click
    // would not reach the lambda.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (!view_) return;
        const QModelIndex idx = view_->indexAt(p);
        // The signal's point is in viewport coordinates, as indexAt expects, while openMenu takes
        // a screen position, hence the mapping.
        if (idx.isValid()) openMenu(idx.row(), view_->viewport()->mapToGlobal(p));
    });
    // The painted buttons, told to assistive technology as buttons.
    const QPointer<RowActionsDelegate> self(this);
    RowActionsAccessible::install(
        view, {[](const QModelIndex& index) { return unpack(index.data(ActionsRole)); },
               [self](const QModelIndex& index, const QString& name) {
                   // `self` turns null when the delegate is destroyed, so a press that arrives
                   // later does nothing.
                   if (self) emit self->actionTriggered(index.row(), name);
               },
               [view](const QModelIndex& index) {
                   const int count = static_cast<int>(unpack(index.data(ActionsRole)).size());
                   const bool underText = !index.data(Qt::DisplayRole).toString().isEmpty();
                   return buttonRects(view->visualRect(index), count, QFontMetrics(view->font()), underText);
               }});
}

// The position of each value is the format: name, enabled, icon, colour. unpack reads by the same
// positions, so the two must change together.
QVariant RowActionsDelegate::pack(const QList<RowAction>& actions) {
    QVariantList out;
    for (const RowAction& a : actions) out << QVariant(QVariantList{a.name, a.enabled, a.icon, QVariant::fromValue(a.color)});
    return out;
}

QList<RowAction> RowActionsDelegate::unpack(const QVariant& packed) {
    QList<RowAction> out;
    for (const QVariant& v : packed.toList()) {
        // value() past the end gives an invalid QVariant, so a short entry still converts: a list
        // holding just "Ver" becomes an action of that name, disabled, with no icon or colour of
        // its own.
        const QVariantList t = v.toList();
        out.append({t.value(0).toString(), t.value(1).toBool(), t.value(2).toString(), t.value(3).value<QColor>()});
    }
    return out;
}

// An icon set on the action wins over the table. The lookup matches the whole label, case
// included: "Editar" gives edit, but "editar" gives more_horiz, so a renamed label needs its entry
// here renamed too.
QString RowActionsDelegate::iconFor(const RowAction& action) {
    if (!action.icon.isEmpty()) return action.icon;
    static const QHash<QString, QString> icons = {
        {QStringLiteral("Ver"), QStringLiteral("visibility")},
        {QStringLiteral("Editar"), QStringLiteral("edit")},
        {QStringLiteral("Eliminar"), QStringLiteral("delete")},
        {QStringLiteral("Duplicar"), QStringLiteral("content_copy")},
        {QStringLiteral("Historial"), QStringLiteral("history")},
        {QStringLiteral("Movimientos"), QStringLiteral("sync_alt")},
        {QStringLiteral("Producir"), QStringLiteral("factory")},
        {QStringLiteral("Transferir"), QStringLiteral("swap_horiz")},
        {QStringLiteral("Ajustar"), QStringLiteral("inventory")},
        {QStringLiteral("Imprimir"), QStringLiteral("print")},
    };
    return icons.value(action.name, QStringLiteral("more_horiz"));
}

QString RowActionsDelegate::accessibleText(const QList<RowAction>& actions) {
    QStringList names;
    for (const RowAction& a : actions) names << a.name;
    return names.join(QStringLiteral(", "));
}

// Squares run left to right, 4 px apart, and are not cut to the cell's width. With a font height
// of 16 the side is 26, so in a cell whose left is 100 two buttons start at x = 104 and 134. Under
// text, y leaves one text line plus 4 px above them; otherwise they are centred in the cell.
QList<QRect> RowActionsDelegate::buttonRects(const QRect& cell, int count, const QFontMetrics& fm, bool underText) {
    QList<QRect> out;
    const int side = fm.height() + 10;
    int x = cell.left() + 4;
    const int y = underText ? cell.top() + fm.height() + 4 : cell.center().y() - side / 2;
    for (int i = 0; i < count; ++i) {
        out << QRect(x, y, side, side);
        x += side + 4;
    }
    return out;
}

QStringList RowActionsDelegate::wrapLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    const QFontMetrics fm(font);
    if (text.isEmpty() || width <= 0 || maxLines <= 0) return lines;
    QTextLayout layout(text, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width decides where this line ends, so it must be set before textLength() is read
        // and before the next createLine(), which starts where this one stops.
        line.setLineWidth(width);
        // With maxLines 2 the first line is taken as laid out and the second comes here.
        // simplified() turns line breaks and runs of spaces in the remainder into single spaces,
        // so it can be drawn as one line; elidedText leaves it whole if it fits.
        if (lines.size() == maxLines - 1) {
            // The last line shown takes everything left, cut with an ellipsis.
            lines << fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

static QFont secondLineFont(const QFont& base) {
    QFont small = base;
    small.setPointSizeF(12.0);
    return small;
}

// Null before the first menu and again once a closed menu has been deleted, because menu_ is a
// QPointer.
QMenu* RowActionsDelegate::currentMenu() const { return menu_; }

// A chip takes precedence over a name cell and over actions, and a cell with none of the three
// goes to the base class.
void RowActionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant chip = index.data(ChipRole);
    if (chip.isValid()) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = paintCellFrame(painter, opt);
        paintChip(painter, option.rect, opt.font, text, chip.value<QColor>(), index.data(ChipIconRole).toString());
        return;
    }
    const QList<RowAction> actions = unpack(index.data(ActionsRole));
    const QVariant secondData = index.data(SecondLineRole);
    // Validity, not text, marks a name cell: an empty string under SecondLineRole still lets the
    // main text wrap to two lines.
    const bool nameCell = secondData.isValid();
    const QString second = secondData.toString();
    if (actions.isEmpty() && !nameCell) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = paintCellFrame(painter, opt, CellIcon::Kept);
    painter->save();
    painter->setClipRect(option.rect);
    const QFontMetrics fm(opt.font);
    const QRect r = option.rect.adjusted(4, 3, -4, -3);
    const QColor textColor = opt.palette.color(
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    if (nameCell) {
        const QStringList lines = wrapLines(text, opt.font, r.width(), 2);
        const QFont small = secondLineFont(opt.font);
        const QFontMetrics sfm(small);
        const int height = static_cast<int>(lines.size()) * fm.lineSpacing() + (second.isEmpty() ? 0 : sfm.height() + 2);
        // Centres the block of lines. With 61 px available, two lines of 16 and a second line of
        // 15 plus 2, the block is 49 high and starts 6 px down. A block taller than the cell
        // starts at the top, and the clip cuts its end.
        int y = r.top() + qMax(0, (r.height() - height) / 2);
        painter->setPen(textColor);
        for (const QString& line : lines) {
            painter->drawText(QRect(r.left(), y, r.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += fm.lineSpacing();
        }
        if (!second.isEmpty()) {
            painter->setFont(small);
            painter->setPen(opt.palette.color(QPalette::PlaceholderText));
            painter->drawText(QRect(r.left(), y + 2, r.width(), sfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              sfm.elidedText(second, Qt::ElideRight, r.width()));
            painter->setFont(opt.font);
        }
    } else if (!text.isEmpty()) {
        painter->setPen(textColor);
        painter->drawText(QRect(r.left(), r.top(), r.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(text, Qt::ElideRight, r.width()));
    }
    const QList<QRect> rects = buttonRects(option.rect, static_cast<int>(actions.size()), fm, !text.isEmpty());
    const QFont iconFont = MaterialIcons::font(fm.height() + 2);
    for (int i = 0; i < rects.size(); ++i) {
        // Being disabled outranks the action's own colour, so a coloured action that can't be used
        // is still greyed.
        const QColor accent = !actions[i].enabled      ? opt.palette.color(QPalette::Disabled, QPalette::Text)
                              : actions[i].color.isValid() ? actions[i].color
                                                           : opt.palette.color(QPalette::Link);
        painter->setPen(accent);
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the one-pixel outline inside the button's rectangle.
        painter->drawRoundedRect(QRectF(rects[i]).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setFont(iconFont);
        painter->drawText(rects[i], Qt::AlignCenter, MaterialIcons::glyph(iconFor(actions[i])));
    }
    painter->restore();
}

QSize RowActionsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(ChipRole).isValid()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        s.setWidth(chipWidth(option.font, text, !index.data(ChipIconRole).toString().isEmpty()) + 8);
        s.setHeight(qMax(s.height(), QFontMetrics(option.font).height() + 10));
        return s;
    }
    const QList<RowAction> actions = unpack(index.data(ActionsRole));
    if (!actions.isEmpty()) {
        const QFontMetrics fm(option.font);
        // A cell at the origin makes right() a plain width: with a font height of 16, two buttons
        // end at 59, so the hint is at least 67 wide. The height doesn't depend on the placement,
        // so underText is passed as false and the text line is added below.
        const QList<QRect> rects = buttonRects(QRect(0, 0, 0, 0), static_cast<int>(actions.size()), fm, false);
        s.setWidth(qMax(s.width(), rects.last().right() + 8));
        const bool underText = !index.data(Qt::DisplayRole).toString().isEmpty();
        s.setHeight(qMax(s.height(), rects.last().height() + (underText ? fm.height() + 8 : 6)));
    }
    return s;
}

// Returns the index into the unpacked actions, or -1 in the gaps between buttons and elsewhere.
// Disabled buttons are found too, so callers check `enabled` where it matters.
int RowActionsDelegate::buttonAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint pos) const {
    const QList<RowAction> actions = unpack(index.data(ActionsRole));
    if (actions.isEmpty()) return -1;
    const bool underText = !index.data(Qt::DisplayRole).toString().isEmpty();
    const QList<QRect> rects =
        buttonRects(option.rect, static_cast<int>(actions.size()), QFontMetrics(option.font), underText);
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos)) return i;
    return -1;
}

bool RowActionsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // Acting on the release leaves presses and other events to the base class.
    if (event->type() != QEvent::MouseButtonRelease) return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::LeftButton) return false;
    const int i = buttonAt(option, index, me->position().toPoint());
    if (i < 0) return false;
    const RowAction a = unpack(index.data(ActionsRole)).value(i);
    if (a.enabled) emit actionTriggered(index.row(), a.name);
    // A click on a disabled button also counts as handled; it just emits nothing.
    return true;
}

bool RowActionsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip) {
        const int i = buttonAt(option, index, event->pos());
        // Disabled buttons show their name as well. Off the buttons, the base class shows the
        // cell's own tooltip.
        if (i >= 0) {
            QToolTip::showText(event->globalPos(), unpack(index.data(ActionsRole)).value(i).name, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QList<RowAction> RowActionsDelegate::rowActions(int row) const {
    QList<RowAction> out;
    if (!view_ || !view_->model()) return out;
    const QAbstractItemModel* m = view_->model();
    for (int c = 0; c < m->columnCount(); ++c) out << unpack(m->index(row, c).data(ActionsRole));
    return out;
}

// The menu belongs to the view and deletes itself on closing, so a caller must not keep the
// returned pointer beyond that. Disabled actions are listed but can't be chosen.
QMenu* RowActionsDelegate::openMenu(int row, QPoint globalPos) {
    if (!view_ || !view_->model() || row < 0 || row >= view_->model()->rowCount()) return nullptr;
    const QList<RowAction> actions = rowActions(row);
    if (actions.isEmpty()) return nullptr;
    // Closes the previous menu first, so that two are not open together.
    if (menu_) menu_->close();
    auto* menu = new QMenu(view_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Acciones"));
    for (const RowAction& a : actions) {
        const QColor ink = a.color.isValid() ? a.color : view_->palette().color(QPalette::Text);
        QAction* act = menu->addAction(MaterialIcons::icon(iconFor(a), ink, 18), a.name);
        act->setEnabled(a.enabled);
        const QString name = a.name;
        connect(act, &QAction::triggered, this, [this, row, name] { emit actionTriggered(row, name); });
    }
    // The keyboard path passes no position. A null point is (0, 0), so that exact screen position
    // is treated as not given.
    if (globalPos.isNull()) {
        QRect cell;
        const QAbstractItemModel* m = view_->model();
        // Stops at the first action cell with a non-null rectangle; if there is none, the menu
        // opens at the viewport's top left corner.
        for (int c = 0; c < m->columnCount() && cell.isNull(); ++c)
            if (!unpack(m->index(row, c).data(ActionsRole)).isEmpty()) cell = view_->visualRect(m->index(row, c));
        globalPos = view_->viewport()->mapToGlobal(cell.isNull() ? QPoint(0, 0) : cell.bottomLeft());
    }
    menu_ = menu;
    menu->popup(globalPos);
    return menu;
}

bool RowActionsDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const int k = ke->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Menu) && view_->currentIndex().isValid()) {
            // A row without actions yields no menu, and the key then goes on to the view's own
            // handling.
            if (openMenu(view_->currentIndex().row())) return true;
        }
        return false;
    }
    // The view is not an editor: only editors go to the base class's filter.
    if (watched == view_) return false;
    return QStyledItemDelegate::eventFilter(watched, event);
}

#include "moc_row_actions_delegate.cpp"
