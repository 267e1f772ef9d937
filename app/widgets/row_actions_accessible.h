#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include "core/qt_fwd.h"
#include "widgets/row_actions_delegate.h"

class QModelIndex;

// The row actions a delegate paints inside a table's cells, told to assistive technology
// as what they are: each a push button, named by its label, under its cell, which a
// screen reader can press. Qt's own table interface stays in charge of everything else;
// only the cells that hold actions gain these children.
class RowActionsAccessible : public QObject {
    Q_OBJECT
public:
    struct Source {
        // The actions of one cell (none: a plain cell).
        std::function<QList<RowAction>(const QModelIndex&)> actionsAt;
        // Runs the action `name` of the cell, as a click on its button does.
        std::function<void(const QModelIndex&, const QString&)> trigger;
        // The buttons' rectangles in the view's viewport, in action order; empty: the cell's.
        std::function<QList<QRect>(const QModelIndex&)> rectsAt;
    };

    // Tells `view`'s row actions from `source` (replacing what was told before).
    static void install(QAbstractItemView* view, Source source);
    // What `view` was given, or null.
    static const Source* sourceOf(const QAbstractItemView* view);

private:
    RowActionsAccessible(QAbstractItemView* view, Source source);
    Source source_;
};
