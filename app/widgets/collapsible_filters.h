#pragma once

#include <QList>
#include <QWidget>

#include "core/qt_fwd.h"

// A list's filter controls, in a row when the screen is wide and, when it is narrow, in a
// column under a checkable "Filtros" toggle (its arrow down while closed, up while open;
// the column shows while the toggle is on). The screen creates its controls in body()
// once; each switch of layout rebuilds body()'s layout: layOutNarrow() gives the column,
// layOutWide() leaves body() without a layout for the screen's own row. Buttons that sit
// under the column when narrow go into hostLayout().
class CollapsibleFilters : public QWidget {
    Q_OBJECT
public:
    explicit CollapsibleFilters(QWidget* parent);

    QToolButton* toggle() const { return toggle_; }
    QWidget* body() const { return body_; }
    QVBoxLayout* hostLayout() const { return hostLayout_; }
    // Whether the last layout was the narrow one (false before the first).
    bool isNarrow() const { return narrow_; }

    // The column: the toggle shown, checked as `open`, and the column shown while it is.
    QVBoxLayout* layOutNarrow(bool open);
    // `control` at the column's full width under its caption `label` (the control's buddy).
    void addLabelled(QVBoxLayout* column, const QString& label, QWidget* control);
    // The row: the toggle hidden and body() shown, without a layout yet.
    void layOutWide();

signals:
    void toggled(bool open);

private:
    void clear();

    QVBoxLayout* hostLayout_;
    QToolButton* toggle_;
    QWidget* body_;
    QList<QLabel*> labels_;
    bool narrow_ = false;
};
