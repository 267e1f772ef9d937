#pragma once

#include <QList>
#include <QtCore/qnamespace.h>

#include "core/qt_fwd.h"

class QLayout;

// A list's filter controls, moved between the screen's wide row and its narrow layout (the
// "Filtros" card's column, a row under it) when the width crosses the screen's breakpoint.
// Each control has a home for each width; a home without a layout leaves the control where
// it stands (a row that only turns its direction). A width given for the row holds only
// there: fixed width in the row, free width when stacked.
class FilterLayoutSwitch {
public:
    // Where a control goes: at the end of `layout`, or in a box layout at `index` or just
    // after the widget `after`; with its stretch and alignment there (box layouts only).
    struct Home {
        QLayout* layout = nullptr;
        int stretch = 0;
        Qt::Alignment alignment = {};
        int index = -1;
        QWidget* after = nullptr;
    };
    struct Control {
        QWidget* widget = nullptr;
        Home wide;
        Home narrow;
        int wideWidth = 0;     // its fixed width in the row
        int wideMinWidth = 0;  // its least and its greatest width in the row
        int wideMaxWidth = 0;
    };

    void add(const Control& control) { controls_.append(control); }
    // Each control shown as soon as it is moved, rather than when its new parent next lays out.
    void setShowOnMove(bool show) { showOnMove_ = show; }
    // The controls already stand in their homes for `wide` (they were built there).
    void setPlaced(bool wide);

    // Moves the controls to their homes for `wide` unless they already stand there; true
    // when it moved them.
    bool apply(bool wide);
    // The width the controls were last placed for (wide before the first).
    bool isWide() const { return wide_; }
    bool isPlaced() const { return placed_; }

private:
    QList<Control> controls_;
    bool showOnMove_ = false;
    bool wide_ = true;
    bool placed_ = false;
};
