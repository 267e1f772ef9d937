#include "widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "widgets/busy_indicator.h"

BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent, TitlePlace place) {
    BackTitleBar b;
    b.row = new QHBoxLayout();
    b.back = makeBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), parent);
    b.row->addWidget(b.back);
    b.title = makeScreenTitle(title, parent);
    switch (place) {
    case TitlePlace::BesideBack:
        b.row->setContentsMargins(0, 0, 0, 0);
        b.row->addWidget(b.title);
        b.row->addStretch();
        break;
    case TitlePlace::RestOfRow:
        b.row->setContentsMargins(0, 0, 0, 0);
        b.row->addWidget(b.title, 1);
        break;
    case TitlePlace::Centred:
        b.row->setContentsMargins(8, 8, 8, 0);
        b.row->addWidget(b.title, 1);
        b.row->addSpacing(b.back->sizeHint().width());
        break;
    }
    return b;
}
