#include "widgets/pager_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

PagerBar::PagerBar(const QString& noun, QWidget* parent) : QFrame(parent), noun_(noun) {
    setObjectName(QStringLiteral("PagerBar"));
    // Its colours are the theme's table heading colours (the application style sheet).
    auto* row = row_ = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);

    totalLabel_ = new QLabel(this);
    QFont bold = totalLabel_->font();
    bold.setBold(true);
    totalLabel_->setFont(bold);
    totalLabel_->setMinimumWidth(40);
    totalLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(totalLabel_, 1);

    actions_ = new QHBoxLayout();
    row->addLayout(actions_);

    prev_ = new QToolButton(this);
    prev_->setText(QStringLiteral("‹"));
    prev_->setToolTip(QStringLiteral("Página anterior"));
    prev_->setAccessibleName(QStringLiteral("Página anterior"));
    pageLabel_ = new QLabel(this);
    next_ = new QToolButton(this);
    next_->setText(QStringLiteral("›"));
    next_->setToolTip(QStringLiteral("Página siguiente"));
    next_->setAccessibleName(QStringLiteral("Página siguiente"));
    row->addWidget(prev_);
    row->addWidget(pageLabel_);
    row->addWidget(next_);

    connect(prev_, &QToolButton::clicked, this, [this] {
        if (current_ >= 2) emit pageRequested(current_ - 1);
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        if (current_ < last_) emit pageRequested(current_ + 1);
    });
    setPage(1, 1, 0);
}

void PagerBar::hideTotal() {
    if (totalHidden_) return;
    totalHidden_ = true;
    totalLabel_->hide();
    row_->insertStretch(0, 1);
    row_->addStretch(1);
}

QPushButton* PagerBar::addAction(const QString& text, const QString& iconName) {
    auto* b = new QPushButton(text, this);
    if (!iconName.isEmpty()) b->setIcon(QIcon::fromTheme(iconName));
    b->setAccessibleName(text);
    actions_->addWidget(b);
    return b;
}

QString PagerBar::totalText() const {
    return QStringLiteral("Total: ") + QString::number(total_) + QLatin1Char(' ') + noun_;
}

QString PagerBar::pageText() const { return QString::number(current_) + QStringLiteral(" / ") + QString::number(last_); }

void PagerBar::setPage(int current, int last, long long total) {
    current_ = current;
    last_ = last;
    total_ = total;
    totalLabel_->setText(totalText());
    totalLabel_->setToolTip(totalText());
    pageLabel_->setText(pageText());
    prev_->setEnabled(current_ >= 2);
    next_->setEnabled(current_ < last_);
}
