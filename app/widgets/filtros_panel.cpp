/*
 * Shows a header that folds and unfolds a body of filters. A click stores the new state, redraws
 * through apply() and then emits openChanged, while setOpen() stores and redraws without emitting.
 * apply() derives the check mark, icons, tooltip and body visibility from open_, so open_ must be
 * set before it runs.
 */
#include "widgets/filtros_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "utils/theme_style.h"
#include "widgets/material_icons.h"

FiltrosPanel::FiltrosPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 4, 8, 8);
    auto* headerRow = new QHBoxLayout();
    header_ = new QToolButton(this);
    header_->setText(QStringLiteral("Filtros"));
    header_->setAccessibleName(QStringLiteral("Filtros"));
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    headerRow->addWidget(header_, 1);
    flecha_ = new QLabel(this);
    headerRow->addWidget(flecha_);
    col->addLayout(headerRow);
    body_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(body_);

    connect(header_, &QToolButton::toggled, this, [this](bool open) {
        open_ = open;
        apply();
        emit openChanged(open);
    });
    // open_ is false at this point, so this first run hides the body and draws the closed arrow.
    apply();
}

void FiltrosPanel::setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    apply();
}

void FiltrosPanel::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) apply();  // icons follow the theme
}

void FiltrosPanel::apply() {
    {
        // Without the block, setChecked would emit toggled when setOpen() changes the state, and
        // the handler would run apply() again and emit openChanged.
        const QSignalBlocker block(header_);
        header_->setChecked(open_);
    }
    // Read afresh on each run, since a palette change calls this function to redraw the icons.
    const QColor ink = themeIconColor();
    header_->setIcon(MaterialIcons::icon(QStringLiteral("filter_list"), ink, 18));
    const QString flecha = open_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
    header_->setProperty("flecha", flecha);
    header_->setToolTip(open_ ? QStringLiteral("Ocultar filtros") : QStringLiteral("Mostrar filtros"));
    flecha_->setPixmap(MaterialIcons::icon(flecha, ink, 20).pixmap(20, 20));
    body_->setVisible(open_);
}

#include "moc_filtros_panel.cpp"
