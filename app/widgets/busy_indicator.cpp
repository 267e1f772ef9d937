#include "widgets/busy_indicator.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace busy_indicator {

QProgressBar* makeBar(QWidget* parent, int maxWidth, const QString& accessibleName) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(maxWidth);
    bar->setAccessibleName(accessibleName);
    return bar;
}

QWidget* makePage(QWidget* parent, int maxWidth, const QString& accessibleName) {
    auto* page = new QWidget(parent);
    auto* col = new QVBoxLayout(page);
    col->addStretch();
    col->addWidget(makeBar(page, maxWidth, accessibleName), 0, Qt::AlignCenter);
    col->addStretch();
    return page;
}

}  // namespace busy_indicator

QLabel* makeScreenTitle(const QString& text, QWidget* parent, bool accent) {
    auto* title = new QLabel(text, parent);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    if (accent) title->setStyleSheet(QStringLiteral("color: palette(link);"));  // the accent reads on the page in both modes
    return title;
}
