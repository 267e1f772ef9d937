#pragma once

#include <QObject>

#include "core/qt_fwd.h"

class QLayout;

// The filter toggle of a list's top row in its narrow layout, and the widget of that row
// it moves (the add button). Wide, the widget sits in the top row just before the toggle,
// which hides. Narrow, the toggle shows and the widget goes to the row under the top row
// (holder(), which the screen places): that row shows while the toggle is on, and while it
// is off too when shownWhileClosed and the widget is allowed. With an open target the
// widget goes there instead while the toggle is on (a section the screen opens), and the
// row under the top row hides.
class NarrowFilterToggle : public QObject {
    Q_OBJECT
public:
    // Adds the toggle (filter icon, `name` as tooltip and accessible name) at the end of
    // `topRow`; `moved` must already be in `topRow`.
    NarrowFilterToggle(const QString& name, QHBoxLayout* topRow, QWidget* moved, QWidget* parent);

    QToolButton* button() const { return button_; }
    QWidget* holder() const { return holder_; }
    bool isOpen() const;

    void setShownWhileClosed(bool shown) { shownWhileClosed_ = shown; }
    void setOpenTarget(QLayout* target) { openTarget_ = target; }
    // Space above the moved widget in the row under the top row.
    void setTopGap(int px);

    // Lays the toggle and the widget out for the width; `allowed` says whether the widget
    // shows at all (its permission, asked anew on every call).
    void apply(bool wide, bool allowed);

signals:
    void toggled(bool open);

private:
    QHBoxLayout* topRow_;
    QWidget* moved_;
    QToolButton* button_;
    QWidget* holder_;
    QLayout* openTarget_ = nullptr;
    bool shownWhileClosed_ = true;
};
