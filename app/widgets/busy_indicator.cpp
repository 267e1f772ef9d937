/*
 * Builds ready-styled widget groups that the caller then places, fills and wires up; nothing here
 * connects a signal or keeps state. The page builders nest the simpler ones: the loading page
 * wraps the bar, and the retry page puts the screen title in its top row. Theme colours are read
 * once, while a widget is built.
 */
#include "widgets/busy_indicator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "utils/theme_style.h"
#include "widgets/material_icons.h"

namespace busy_indicator {

QProgressBar* makeBar(QWidget* parent, int maxWidth, const QString& accessibleName) {
    auto* bar = new QProgressBar(parent);
    // An equal minimum and maximum of 0 put QProgressBar in its busy mode, which shows movement
    // instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(maxWidth);
    bar->setAccessibleName(accessibleName);
    return bar;
}

QWidget* makePage(QWidget* parent, int maxWidth, const QString& accessibleName) {
    auto* page = new QWidget(parent);
    auto* col = new QVBoxLayout(page);
    // Equal stretches above and below share the spare height, which centres the bar.
    col->addStretch();
    col->addWidget(makeBar(page, maxWidth, accessibleName), 0, Qt::AlignCenter);
    col->addStretch();
    return page;
}

RetryPage makeRetryPage(QWidget* parent, const QString& title, const QString& text) {
    RetryPage r;
    r.page = new QWidget(parent);
    auto* col = new QVBoxLayout(r.page);
    r.bar = new QHBoxLayout();
    // Stretch 1 gives the title the row's spare width, so controls added to the bar later keep
    // their own size beside it.
    r.bar->addWidget(makeScreenTitle(title, r.page), 1);
    col->addLayout(r.bar);
    col->addStretch();
    r.text = new QLabel(text, r.page);
    r.text->setAlignment(Qt::AlignCenter);
    r.text->setWordWrap(true);
    r.text->setProperty("variant", QStringLiteral("error"));
    col->addWidget(r.text);
    r.retry = new QPushButton(QStringLiteral("Reintentar"), r.page);
    r.retry->setAccessibleName(QStringLiteral("Reintentar"));
    col->addWidget(r.retry, 0, Qt::AlignHCenter);
    col->addStretch();
    return r;
}

PrimaryBar makePrimaryBar(QWidget* parent) {
    const ThemeColors& theme = currentThemeColors();
    PrimaryBar b;
    b.bar = new QFrame(parent);
    b.bar->setObjectName(QStringLiteral("PrimaryBar"));
    // The object name in the selector keeps the background to the frame; a bare rule would also
    // reach the title and any control added to the row.
    b.bar->setStyleSheet(QStringLiteral("#PrimaryBar { background: %1; }").arg(cssColor(theme.primary)));
    b.row = new QHBoxLayout(b.bar);
    b.row->setContentsMargins(8, 4, 8, 4);
    b.title = new QLabel(b.bar);
    b.title->setAlignment(Qt::AlignCenter);
    b.title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: bold;").arg(cssColor(theme.onPrimary)));
    b.row->addWidget(b.title, 1);
    return b;
}

}  // namespace busy_indicator

QLabel* makeScreenTitle(const QString& text, QWidget* parent, bool accent) {
    auto* title = new QLabel(text, parent);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    // A 10 pt font becomes 14 pt.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    if (accent) title->setStyleSheet(QStringLiteral("color: palette(link);"));  // the accent reads on the page in both modes
    return title;
}

QToolButton* makeBarButton(const QString& icon, const QString& name, QWidget* parent, int iconSize) {
    return makeBarButton(icon, name, parent, iconSize, themeIconColor());
}

QToolButton* makeBarButton(const QString& icon, const QString& name, QWidget* parent, int iconSize,
                           const QColor& colour) {
    auto* b = new QToolButton(parent);
    b->setIcon(MaterialIcons::icon(icon, colour, iconSize));
    b->setToolTip(name);
    b->setAccessibleName(name);
    return b;
}

QToolButton* makeBarTextButton(const QString& icon, const QString& name, QWidget* parent, int iconSize) {
    QToolButton* b = makeBarButton(icon, name, parent, iconSize);
    b->setText(name);
    // A QToolButton shows just its icon by default, so the text set above needs this style to
    // appear.
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}
