/*
 * Makes the actions drawn inside table cells reachable for assistive tools as push buttons.
 * install() hangs a source of callbacks on the view and registers a factory, which wraps Qt's
 * interface of such a view in a table that swaps in its own cell wherever the source reports
 * actions. Each of those cells makes button children on demand, and a button's press goes back to
 * the source's trigger. Tables, cells and buttons hold positions rather than copies of the
 * actions, so each answer reflects the source and the model at that moment. What the wrappers do
 * not change is passed to Qt's own interfaces.
 */
#include "widgets/row_actions_accessible.h"

#include <map>
#include <optional>
#include <utility>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QTableView>

namespace {

// install() and sourceOf() find a view's source object by this name, so the constructor has to set
// the same one.
const char* const kRowActionsSourceName = "rowActionsAccessible";

class ActionsTableAccessible;

// A cell that holds row actions: Qt's own cell for all it says, with one child per action.
class ActionsCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ActionsCellAccessible(ActionsTableAccessible* table, int row, int column)
        : table_(table), row_(row), column_(column) {}
    ~ActionsCellAccessible() override;

    QAccessibleInterface* inner() const;
    QModelIndex index() const;
    QList<RowAction> actions() const;
    QAbstractItemView* view() const;
    const RowActionsAccessible::Source* source() const;

    bool isValid() const override { return inner() && index().isValid(); }
    QObject* object() const override { return nullptr; }
    // The first action whose rectangle holds the point wins. Without rectsAt each button reports
    // the whole cell, so the first one answers for every point in it.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override { return int(actions().size()); }
    // Searches only the buttons already handed out by child(); another interface gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [i, id] : buttons_)
            if (QAccessible::accessibleInterface(id) == child) return i;
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        QAccessibleInterface* c = inner();
        return c ? c->text(t) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QAccessibleInterface* c = inner();
        return c ? c->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessibleInterface* c = inner();
        return c ? c->state() : QAccessible::State();
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return cell() && cell()->isSelected(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        return cell() ? cell()->columnHeaderCells() : QList<QAccessibleInterface*>();
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        return cell() ? cell()->rowHeaderCells() : QList<QAccessibleInterface*>();
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    // Null when Qt has no cell here, which the callers turn into false or an empty list.
    QAccessibleTableCellInterface* cell() const {
        QAccessibleInterface* c = inner();
        return c ? c->tableCellInterface() : nullptr;
    }
    ActionsTableAccessible* table_;
    int row_;
    int column_;
    // Ids and not pointers: the interfaces belong to Qt's accessibility cache, and a lookup by id
    // gives null once one is gone. Mutable because child() is const and fills the map on demand.
    mutable std::map<int, QAccessible::Id> buttons_;
};

// One action of a cell: a push button named by its label.
class RowActionButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowActionButtonAccessible(const ActionsCellAccessible* cell, int index) : cell_(cell), index_(index) {}

    // Reads the list anew on each call, so a button speaks for whatever action is now at its
    // place. When a cell goes from three actions to one, the buttons at 1 and 2 get none and
    // become invalid.
    std::optional<RowAction> action() const {
        const QList<RowAction> all = cell_->actions();
        if (index_ < 0 || index_ >= all.size()) return std::nullopt;
        return all[index_];
    }

    bool isValid() const override { return cell_->isValid() && action().has_value(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<ActionsCellAccessible*>(cell_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const auto a = action();
        if (!a) return {};
        if (t == QAccessible::Name) return a->name;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QAbstractItemView* view = cell_->view();
        const RowActionsAccessible::Source* source = cell_->source();
        if (!view || !source || !source->rectsAt) return cell_->rect();
        const QList<QRect> rects = source->rectsAt(cell_->index());
        // A list shorter than the actions leaves the remaining buttons with the cell's rectangle.
        if (index_ >= rects.size()) return cell_->rect();
        const QRect r = rects[index_];
        // The source gives viewport coordinates, the interface needs the screen's: (10, 5) in a
        // viewport at (200, 300) becomes (210, 305).
        return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const auto a = action();
        s.disabled = !a || !a->enabled;
        // A button has no widget to ask, so it counts as hidden or scrolled away together with its
        // cell.
        s.invisible = cell_->state().invisible;
        s.offscreen = cell_->state().offscreen;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override {
        const auto a = action();
        return a && a->enabled ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override {
        const auto a = action();
        const RowActionsAccessible::Source* source = cell_->source();
        // The action may have changed since the tool read the action names, so everything is
        // tested again before triggering.
        if (name != pressAction() || !a || !a->enabled || !source || !source->trigger) return;
        // The source gets the label and not the position, so labels within one cell have to differ
        // for it to tell the actions apart.
        source->trigger(cell_->index(), a->name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const ActionsCellAccessible* cell_;  // the cell deletes its buttons before itself
    int index_;
};

// Qt's table interface of a view with row actions, whose action cells it hands out as
// ActionsCellAccessible. Everything else is Qt's.
class ActionsTableAccessible : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    ActionsTableAccessible(QAbstractItemView* view, QAccessibleInterface* inner)
        : view_(view), inner_(inner), innerId_(QAccessible::uniqueId(inner)) {}
    ~ActionsTableAccessible() override {
        // The cells and their buttons go first, as they reach Qt's interface through this table.
        dropCells();
        QAccessible::deleteAccessibleInterface(innerId_);
    }

    QAbstractItemView* view() const { return view_; }
    // Not null, because the factory makes this wrapper only around an interface that has a table
    // interface.
    QAccessibleTableInterface* innerTable() const { return inner_->tableInterface(); }

    // Qt's cell, or ours in its place when it holds actions.
    QAccessibleInterface* mapped(QAccessibleInterface* cell) const {
        if (!cell || !view_ || !view_->model()) return cell;
        QAccessibleTableCellInterface* tc = cell->tableCellInterface();
        const RowActionsAccessible::Source* source = RowActionsAccessible::sourceOf(view_);
        if (!tc || !source || !source->actionsAt) return cell;
        const int row = tc->rowIndex();
        const int column = tc->columnIndex();
        // Asked on each call, so a position changes between Qt's cell and ours as its actions come
        // and go.
        if (source->actionsAt(view_->model()->index(row, column)).isEmpty()) return cell;
        // A new position starts with 0, which is no id, and an id whose interface has been deleted
        // is replaced likewise. Otherwise the registered cell is reused, so repeated requests for
        // a position return the same object.
        auto& id = cells_[{row, column}];
        if (!id || !QAccessible::accessibleInterface(id))
            id = QAccessible::registerAccessibleInterface(
                new ActionsCellAccessible(const_cast<ActionsTableAccessible*>(this), row, column));
        return QAccessible::accessibleInterface(id);
    }
    // The reverse of mapped(). Qt's table knows only its own cells, so its indexOfChild() would
    // not find one of ours.
    QAccessibleInterface* unmapped(const QAccessibleInterface* cell) const {
        if (auto* ours = dynamic_cast<const ActionsCellAccessible*>(cell)) return ours->inner();
        return const_cast<QAccessibleInterface*>(cell);
    }

    bool isValid() const override { return view_ && inner_->isValid(); }
    QObject* object() const override { return inner_->object(); }
    QWindow* window() const override { return inner_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return inner_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return mapped(inner_->focusChild()); }
    QAccessibleInterface* childAt(int x, int y) const override { return mapped(inner_->childAt(x, y)); }
    QAccessibleInterface* parent() const override { return inner_->parent(); }
    QAccessibleInterface* child(int index) const override { return mapped(inner_->child(index)); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return inner_->indexOfChild(unmapped(child)); }
    QString text(QAccessible::Text t) const override { return inner_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { inner_->setText(t, text); }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override { return inner_->role(); }
    QAccessible::State state() const override { return inner_->state(); }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    // Handing out this object's table interface is what makes cellAt() and selectedCells() go
    // through mapped(); Qt's own would return its plain cells.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return inner_->interface_cast(t);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return innerTable()->caption(); }
    QAccessibleInterface* summary() const override { return innerTable()->summary(); }
    QAccessibleInterface* cellAt(int row, int column) const override { return mapped(innerTable()->cellAt(row, column)); }
    int selectedCellCount() const override { return innerTable()->selectedCellCount(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> out;
        for (QAccessibleInterface* c : innerTable()->selectedCells()) out << mapped(c);
        return out;
    }
    QString columnDescription(int column) const override { return innerTable()->columnDescription(column); }
    QString rowDescription(int row) const override { return innerTable()->rowDescription(row); }
    int selectedColumnCount() const override { return innerTable()->selectedColumnCount(); }
    int selectedRowCount() const override { return innerTable()->selectedRowCount(); }
    int columnCount() const override { return innerTable()->columnCount(); }
    int rowCount() const override { return innerTable()->rowCount(); }
    QList<int> selectedColumns() const override { return innerTable()->selectedColumns(); }
    QList<int> selectedRows() const override { return innerTable()->selectedRows(); }
    bool isColumnSelected(int column) const override { return innerTable()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return innerTable()->isRowSelected(row); }
    bool selectRow(int row) override { return innerTable()->selectRow(row); }
    bool selectColumn(int column) override { return innerTable()->selectColumn(column); }
    bool unselectRow(int row) override { return innerTable()->unselectRow(row); }
    bool unselectColumn(int column) override { return innerTable()->unselectColumn(column); }
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        dropCells();  // rows and columns moved: the cells are made again when asked for
        innerTable()->modelChange(event);
    }

private:
    void dropCells() {
        // The map is emptied first, so nothing that runs during the deletions finds an id that is
        // being removed. Deleting a cell also deletes its buttons, in its destructor.
        auto cells = std::exchange(cells_, {});
        for (const auto& [at, id] : cells) QAccessible::deleteAccessibleInterface(id);
    }

    QPointer<QAbstractItemView> view_;
    QAccessibleInterface* inner_;  // Qt's, kept in the cache under innerId_
    QAccessible::Id innerId_;
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

// Registered interfaces stay in Qt's cache until they are deleted by id, and each button holds a
// bare pointer to this cell, so the buttons must go with it.
ActionsCellAccessible::~ActionsCellAccessible() {
    auto buttons = std::exchange(buttons_, {});
    for (const auto& [i, id] : buttons) QAccessible::deleteAccessibleInterface(id);
}

// Looked up on each call and not stored, since Qt's table owns its cells and may replace them when
// the model changes. Defined below ActionsTableAccessible, whose full type it needs.
QAccessibleInterface* ActionsCellAccessible::inner() const {
    QAccessibleTableInterface* t = table_->innerTable();
    return t ? t->cellAt(row_, column_) : nullptr;
}

QAbstractItemView* ActionsCellAccessible::view() const { return table_->view(); }

const RowActionsAccessible::Source* ActionsCellAccessible::source() const {
    return RowActionsAccessible::sourceOf(table_->view());
}

// Built from the position with no parent index, so it names a top-level cell. It is invalid when
// the row or column now lies outside the model.
QModelIndex ActionsCellAccessible::index() const {
    QAbstractItemView* v = table_->view();
    return v && v->model() ? v->model()->index(row_, column_) : QModelIndex();
}

// The list is not cached: childCount(), child() and each button ask the source again, so actionsAt
// can run many times for one query. It may be given an invalid index when the model has shrunk.
QList<RowAction> ActionsCellAccessible::actions() const {
    const RowActionsAccessible::Source* s = source();
    return s && s->actionsAt ? s->actionsAt(index()) : QList<RowAction>();
}

// The wrapping table, not Qt's, so a tool that walks up and then down again stays among the
// wrapped cells.
QAccessibleInterface* ActionsCellAccessible::parent() const { return table_; }
QAccessibleInterface* ActionsCellAccessible::table() const { return table_; }

QAccessibleInterface* ActionsCellAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    auto& id = buttons_[index];
    if (!id || !QAccessible::accessibleInterface(id))
        id = QAccessible::registerAccessibleInterface(new RowActionButtonAccessible(this, index));
    return QAccessible::accessibleInterface(id);
}

// Asked before Qt's own factory for every table view: one that was given row actions gets
// Qt's interface (made by asking again, which this factory then declines) wrapped.
QAccessibleInterface* rowActionsFactory(const QString&, QObject* object) {
    static bool asking = false;
    if (asking) return nullptr;
    auto* view = qobject_cast<QTableView*>(object);
    // A null result passes the object on to the next factory, so views without row actions keep
    // Qt's interface.
    if (!view || !RowActionsAccessible::sourceOf(view)) return nullptr;
    asking = true;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(view);
    asking = false;
    if (!inner || !inner->tableInterface()) return nullptr;
    return new ActionsTableAccessible(view, inner);
}

}  // namespace

// The view becomes the QObject parent: it owns the source, and findChild() can reach it there
// without a separate registry.
RowActionsAccessible::RowActionsAccessible(QAbstractItemView* view, Source source)
    : QObject(view), source_(std::move(source)) {
    setObjectName(QString::fromLatin1(kRowActionsSourceName));
}

// Call it before anything asks for the view's accessible interface: Qt caches that interface by
// object, and a plain one made earlier is not wrapped afterwards.
void RowActionsAccessible::install(QAbstractItemView* view, Source source) {
    if (!view) return;
    // The initialiser of a local static runs once in the process, so the factory is not added
    // again for each view.
    static const bool installed = [] {
        QAccessible::installFactory(rowActionsFactory);
        return true;
    }();
    (void)installed;
    // A second install() replaces the callbacks in place, so a pointer obtained from sourceOf()
    // then leads to the new ones.
    if (auto* found = view->findChild<RowActionsAccessible*>(QString::fromLatin1(kRowActionsSourceName), Qt::FindDirectChildrenOnly)) {
        found->source_ = std::move(source);
        return;
    }
    new RowActionsAccessible(view, std::move(source));
}

// Only direct children count, so a source on a view nested inside this one is not taken for its
// own. The pointer is good for as long as the source object lives, normally as long as the view.
const RowActionsAccessible::Source* RowActionsAccessible::sourceOf(const QAbstractItemView* view) {
    if (!view) return nullptr;
    auto* found = view->findChild<RowActionsAccessible*>(QString::fromLatin1(kRowActionsSourceName), Qt::FindDirectChildrenOnly);
    return found ? &found->source_ : nullptr;
}
