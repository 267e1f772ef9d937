/*
 * Builds the row with a back arrow and a title, and the icon buttons of primary bars. The row has
 * no parent of its own until the caller adds it to a layout, while the widgets belong to `parent`
 * from the start.
 */
#include "widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"

BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent, TitlePlace place, int arrowSize) {
    return makeBackTitleBar(title, parent, place, arrowSize, themeIconColor());
}

BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent, TitlePlace place, int arrowSize,
                              const QColor& arrowColour) {
    BackTitleBar b;
    b.row = new QHBoxLayout();
    b.back = makeBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), parent, arrowSize, arrowColour);
    b.row->addWidget(b.back);
    b.title = makeScreenTitle(title, parent);
    switch (place) {
    case TitlePlace::BesideBack:
        b.row->setContentsMargins(0, 0, 0, 0);
        b.row->addWidget(b.title);
        // Buttons the screen adds later come after this stretch, so they end up at the right.
        b.row->addStretch();
        break;
    case TitlePlace::RestOfRow:
        b.row->setContentsMargins(0, 0, 0, 0);
        b.row->addWidget(b.title, 1);
        break;
    case TitlePlace::BetweenStretches:
        b.row->setContentsMargins(0, 0, 0, 0);
        // The two stretches share the free room equally: 200 px left over puts 100 on each side of
        // the title.
        b.row->addStretch();
        b.row->addWidget(b.title);
        b.row->addStretch();
        break;
    case TitlePlace::Centred:
        b.row->setContentsMargins(8, 8, 8, 0);
        b.row->addWidget(b.title, 1);
        // With an arrow 40 px wide, 40 px are also kept free on the right.
        b.row->addSpacing(b.back->sizeHint().width());
        break;
    }
    return b;
}

QToolButton* makePrimaryBarButton(const QString& icon, const QString& name, QWidget* bar, int iconSize) {
    QToolButton* b = makeBarButton(icon, name, bar, iconSize, currentThemeColors().onPrimary);
    b->setAutoRaise(true);
    return b;
}
