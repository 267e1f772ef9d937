#pragma once

#include <QList>
#include <QWidget>

#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

// One set of a list's filter controls, laid out for the screen's width: in the screen's
// own row when wide and, when narrow, in a column inside the collapsible "Filtros" card
// (FiltrosPanel: its header is the toggle, shown open as the screen says). The screen
// creates its controls in body() once; each switch of layout rebuilds body()'s layout:
// layOutNarrow() gives the column in the card, layOutWide() leaves body() without a layout
// for the screen's own row. Buttons that sit under the card when narrow go into hostLayout().
class CollapsibleFilters : public QWidget {
    Q_OBJECT
public:
    explicit CollapsibleFilters(QWidget* parent);

    FiltrosPanel* panel() const { return panel_; }
    // The card's header, which opens and closes it.
    QToolButton* toggle() const;
    QWidget* body() const { return body_; }
    QVBoxLayout* hostLayout() const { return hostLayout_; }
    // Whether the last layout was the narrow one (false before the first).
    bool isNarrow() const { return narrow_; }

    // The column, in the card shown open as `open`.
    QVBoxLayout* layOutNarrow(bool open);
    // `control` at the column's full width under its caption `label` (the control's buddy).
    void addLabelled(QVBoxLayout* column, const QString& label, QWidget* control);
    // The row: the card hidden and body() shown in its place, without a layout yet.
    void layOutWide();

signals:
    // The user opened or closed the card.
    void toggled(bool open);

private:
    // body() out of both places, without its layout and its captions.
    void clear();

    QVBoxLayout* hostLayout_;
    FiltrosPanel* panel_;
    QWidget* body_;
    QList<QLabel*> labels_;
    bool narrow_ = false;
};
