#pragma once

#include <QWidget>

#include "core/qt_fwd.h"

// A modal sheet over the lower part of a window: a dimmed backdrop over the whole
// window and, docked to its bottom edge, a panel with a drag handle whose content
// scrolls once it would pass 88 % of the window's height. Esc or a click on the
// backdrop closes it; keyboard focus stays inside while it is open. It deletes itself
// when closed.
class BottomSheet : public QWidget {
    Q_OBJECT
public:
    // Covers the window of `anchor`.
    explicit BottomSheet(QWidget* anchor);

    void setHeading(const QString& title, const QString& subtitle = QString());
    // A switch tile: the label with the switch at the row's end and the subtitle under it.
    QCheckBox* addSwitch(const QString& label, const QString& subtitle, bool checked);
    // Where further rows go, under the heading and the switches added so far.
    QVBoxLayout* content() const { return content_; }

    // The panel always takes its largest height, for content that fills it and scrolls on
    // its own (a whole side panel moved into the sheet).
    void setFullHeight(bool full) { fullHeight_ = full; }

    // Shows the sheet above everything else in the window and focuses its first control.
    void open();

    QFrame* panel() const { return panel_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }

    // The share of the window's height the panel may take.
    static constexpr double kMaxHeightShare = 0.88;

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();

    QWidget* window_;
    QFrame* panel_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    bool closedOnce_ = false;
    bool fullHeight_ = false;
};
