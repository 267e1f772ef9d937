/*
 * Covers the anchor's whole window with a dimmed layer and sets a panel with a scrolling body at
 * its bottom edge. The heading and switches are added before open(), because place() takes the
 * panel's height from the body's size hint at that moment. While visible, the sheet follows the
 * window's resizes through an event filter. Escape or a press outside the panel closes it, which
 * reports closed() and deletes the sheet.
 */
#include "widgets/bottom_sheet.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/scroll_page.h"
#include "widgets/styled_frame.h"

BottomSheet::BottomSheet(QWidget* anchor) : QWidget(anchor->window()), window_(anchor->window()) {
    // Closing deletes the sheet, so it must be created with new, and the boxes returned by
    // addSwitch() must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("BottomSheet"));
    setAccessibleName(QStringLiteral("Hoja de opciones"));
    setFocusPolicy(Qt::StrongFocus);

    panel_ = makeStyledFrame(this, QStringLiteral("BottomSheetPanel"),
                             QStringLiteral("background: palette(base); border-top-left-radius: 16px;"
                                            " border-top-right-radius: 16px;"));
    panel_->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(panel_);
    col->setContentsMargins(0, 8, 0, 8);
    auto* handle = new QFrame(panel_);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(QStringLiteral("background: #bdbdbd; border-radius: 2px;"));
    col->addWidget(handle, 0, Qt::AlignHCenter);

    const ScrollPage page = makeScrollPage(panel_, Sideways::Never);
    body_ = page.column;
    content_ = page.layout;
    content_->setContentsMargins(20, 8, 20, 8);
    content_->setSpacing(6);
    title_ = new QLabel(body_);
    title_->setTextFormat(Qt::PlainText);
    title_->setProperty("variant", QStringLiteral("title"));
    title_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15pt;"));
    title_->setWordWrap(true);
    title_->hide();
    subtitle_ = new QLabel(body_);
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setProperty("variant", QStringLiteral("muted"));
    subtitle_->setWordWrap(true);
    subtitle_->hide();
    content_->addWidget(title_);
    content_->addWidget(subtitle_);
    col->addWidget(page.scroll, 1);

    window_->installEventFilter(this);
    hide();
}

void BottomSheet::setHeading(const QString& title, const QString& subtitle) {
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    panel_->setAccessibleName(title);
}

QCheckBox* BottomSheet::addSwitch(const QString& label, const QString& subtitle, bool checked) {
    auto* tile = new QWidget(body_);
    auto* col = new QVBoxLayout(tile);
    col->setContentsMargins(0, 6, 0, 6);
    col->setSpacing(2);
    auto* box = new QCheckBox(label, tile);
    // The switch at the row's end, as a settings tile.
    box->setLayoutDirection(Qt::RightToLeft);
    // Set before the caller gets the box, so the initial state does not reach the caller's own
    // toggle handlers.
    box->setChecked(checked);
    box->setAccessibleName(label);
    col->addWidget(box);
    if (!subtitle.isEmpty()) {
        box->setAccessibleDescription(subtitle);
        auto* sub = new QLabel(subtitle, tile);
        sub->setProperty("variant", QStringLiteral("muted"));
        sub->setWordWrap(true);
        col->addWidget(sub);
    }
    content_->addWidget(tile);
    return box;
}

// Placed before it is shown, so it appears at its final size, then raised above the window's other
// children.
void BottomSheet::open() {
    place();
    show();
    raise();
    // With no switch to focus, the sheet takes the focus itself, so that Escape still reaches
    // keyPressEvent().
    if (QWidget* first = body_->findChild<QCheckBox*>()) first->setFocus(Qt::PopupFocusReason);
    else setFocus(Qt::PopupFocusReason);
}

void BottomSheet::place() {
    setGeometry(window_->rect());
    const int w = qMin(width(), 720);
    body_->setMinimumWidth(0);
    // The body's height plus 30 pixels for what surrounds it, among it the 4 pixel handle and the
    // column's margins of 8 above and below. A body of 300 asks for 330; beyond the allowed share
    // of the window the body scrolls.
    const int wanted = body_->sizeHint().height() + 8 + 4 + 16 + 2;
    const int most = int(height() * kMaxHeightShare);
    const int h = fullHeight_ ? most : qMin(wanted, most);
    // Centred and flush with the bottom edge: in a window 1000 wide the panel is 720 wide and
    // starts at x = 140.
    panel_->setGeometry((width() - w) / 2, height() - h, w, h);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    // A hidden sheet need not follow the window, since open() places it again.
    if (watched == window_ && event->type() == QEvent::Resize && isVisible()) place();
    return QWidget::eventFilter(watched, event);
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 80));
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    // Presses that the panel's own widgets ignore also climb up to here, so the position decides,
    // not the mere arrival of the event.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BottomSheet::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // close() can be called again before the deferred deletion runs; the flag keeps closed() to
    // one emission.
    if (!closedOnce_) {
        closedOnce_ = true;
        window_->removeEventFilter(this);
        emit closed();
    }
}

bool BottomSheet::focusNextPrevChild(bool next) {
    // Tab cycles through the sheet's own controls, never out to the page beneath.
    QList<QWidget*> chain;
    // The order is that of the object tree, so setTabOrder() has no effect inside the sheet.
    for (QWidget* w : panel_->findChildren<QWidget*>())
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain << w;
    // Returning true even with nothing to focus keeps Qt from moving the focus to the page.
    if (chain.isEmpty()) return true;
    const qsizetype at = chain.indexOf(focusWidget());
    const qsizetype n = chain.size();
    // Wraps at both ends: with three controls, going back from index 0 gives (0 - 1 + 3) % 3 = 2.
    // When the focus is on none of them, either direction starts at the first.
    const qsizetype to = at < 0 ? 0 : (next ? (at + 1) % n : (at - 1 + n) % n);
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

#include "moc_bottom_sheet.cpp"
