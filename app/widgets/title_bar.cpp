#include "widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "widgets/busy_indicator.h"

BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent) {
    BackTitleBar b;
    b.row = new QHBoxLayout();
    b.row->setContentsMargins(8, 8, 8, 0);
    b.back = makeBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), parent);
    b.row->addWidget(b.back);
    b.title = makeScreenTitle(title, parent);
    b.row->addWidget(b.title, 1);
    b.row->addSpacing(b.back->sizeHint().width());
    return b;
}
