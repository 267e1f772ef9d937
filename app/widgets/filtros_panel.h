#pragma once

#include <QFrame>

#include "core/qt_fwd.h"

// The narrow layout's collapsible "Filtros" card: a checkable header with the filter icon
// and a trailing arrow (down while closed, up while open), over a body the screen fills
// through bodyLayout(). Closed at first; the open state lives here, so it survives the
// screen's rebuilds. The header's "flecha" property names the arrow's icon.
class FiltrosPanel : public QFrame {
    Q_OBJECT
public:
    explicit FiltrosPanel(QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    // Opens or closes without emitting openChanged.
    void setOpen(bool open);

    QToolButton* header() const { return header_; }
    QWidget* body() const { return body_; }
    QVBoxLayout* bodyLayout() const { return bodyLayout_; }

signals:
    void openChanged(bool open);

protected:
    void changeEvent(QEvent* event) override;

private:
    void apply();

    bool open_ = false;
    QToolButton* header_;
    QLabel* flecha_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
};
