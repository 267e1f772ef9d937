/*
 * Lays out a screen's heading and returns the refresh button unconnected, so a click does nothing
 * until the caller connects it.
 */
#include "widgets/screen_title_row.h"

#include <QColor>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"

QToolButton* addTitleRefreshRow(QVBoxLayout* column, const QString& title, QWidget* screen, const QColor& iconColor) {
    auto* row = new QHBoxLayout();
    // The two stretches centre the title in the space left of the button, not across the whole
    // row.
    row->addStretch();
    row->addWidget(makeScreenTitle(title, screen));
    row->addStretch();
    auto* actualizar = new QToolButton(screen);
    actualizar->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), iconColor, 20));
    actualizar->setToolTip(QStringLiteral("Actualizar"));
    actualizar->setAccessibleName(QStringLiteral("Actualizar"));
    row->addWidget(actualizar);
    column->addLayout(row);
    return actualizar;
}
