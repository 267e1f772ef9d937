/*
 * Shows the total and the page position of a paged list and asks for other pages. The buttons only
 * emit pageRequested; the bar moves when its owner answers with setPage, which stores the numbers
 * and refreshes the texts and enabled states. setWorded, hideTotal and setStacked change the look
 * around those stored numbers.
 */
#include "widgets/pager_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "utils/theme_style.h"

PagerBar::PagerBar(const QString& noun, QWidget* parent) : QFrame(parent), noun_(noun) {
    // The style sheet set in paintSecondary selects by this name.
    setObjectName(QStringLiteral("PagerBar"));
    // Its colours are the theme's table heading colours (the application style sheet).
    auto* row = row_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    row->setContentsMargins(12, 6, 12, 6);

    totalLabel_ = new QLabel(this);
    QFont bold = totalLabel_->font();
    bold.setBold(true);
    totalLabel_->setFont(bold);
    totalLabel_->setMinimumWidth(40);
    // Ignored lets the label shrink below its text, down to the 40 pixels set above, leaving the
    // width to the buttons.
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
    first_ = new QToolButton(this);
    first_->setText(QStringLiteral("«"));
    first_->setToolTip(QStringLiteral("Primera página"));
    first_->setAccessibleName(QStringLiteral("Primera página"));
    first_->hide();
    lastBtn_ = new QToolButton(this);
    lastBtn_->setText(QStringLiteral("»"));
    lastBtn_->setToolTip(QStringLiteral("Última página"));
    lastBtn_->setAccessibleName(QStringLiteral("Última página"));
    lastBtn_->hide();
    // The page controls keep a row of their own, centred when the bar stacks.
    auto* pagerRow = new QHBoxLayout();
    pagerRow->addStretch(1);
    pagerRow->addWidget(first_);
    pagerRow->addWidget(prev_);
    pagerRow->addWidget(pageLabel_);
    pagerRow->addWidget(next_);
    pagerRow->addWidget(lastBtn_);
    pagerRow->addStretch(1);
    row->addLayout(pagerRow);

    connect(first_, &QToolButton::clicked, this, [this] {
        if (current_ >= 2) emit pageRequested(1);
    });
    connect(lastBtn_, &QToolButton::clicked, this, [this] {
        if (current_ < last_) emit pageRequested(last_);
    });

    connect(prev_, &QToolButton::clicked, this, [this] {
        if (current_ >= 2) emit pageRequested(current_ - 1);
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        if (current_ < last_) emit pageRequested(current_ + 1);
    });
    // Until the owner reports, the bar reads 1 / 1 with a total of 0 and every page button
    // disabled.
    setPage(1, 1, 0);
}

void PagerBar::hideTotal() {
    // A second call, such as the one from setWorded, must not add the stretches again.
    if (totalHidden_) return;
    totalHidden_ = true;
    totalLabel_->hide();
    // Equal stretches at both ends centre what is left of the bar.
    row_->insertStretch(0, 1);
    row_->addStretch(1);
}

// There is no way back to the short form, as the total stays hidden; withCount puts it into the
// page text instead.
void PagerBar::setWorded(bool withCount, bool firstAndLast) {
    worded_ = true;
    wordedCount_ = withCount;
    hideTotal();
    for (QToolButton* b : {prev_, next_}) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    prev_->setText(QStringLiteral("‹ Anterior"));
    prev_->setAccessibleName(QStringLiteral("Anterior"));
    prev_->setToolTip(QStringLiteral("Anterior"));
    next_->setText(QStringLiteral("Siguiente ›"));
    next_->setAccessibleName(QStringLiteral("Siguiente"));
    next_->setToolTip(QStringLiteral("Siguiente"));
    first_->setVisible(firstAndLast);
    lastBtn_->setVisible(firstAndLast);
    // The same numbers again, only to rebuild the page text in the new wording.
    setPage(current_, last_, total_);
}

void PagerBar::setStacked(bool stacked) {
    if (stacked_ == stacked) return;
    stacked_ = stacked;
    row_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // In a row the total gives way to the buttons; stacked, it has a line to itself and may wrap
    // instead.
    totalLabel_->setSizePolicy(stacked ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
    totalLabel_->setWordWrap(stacked);
}

// The bar is the button's parent; connecting its click is left to the caller. An empty icon name
// leaves it without an icon.
QPushButton* PagerBar::addAction(const QString& text, const QString& iconName) {
    auto* b = new QPushButton(text, this);
    if (!iconName.isEmpty()) b->setIcon(QIcon::fromTheme(iconName));
    b->setAccessibleName(text);
    actions_->addWidget(b);
    return b;
}

QString PagerBar::totalText() const {
    const QString count = QStringLiteral("Total: ") + QString::number(total_);
    return noun_.isEmpty() ? count : count + QLatin1Char(' ') + noun_;
}

QString PagerBar::pageText() const {
    // Page 2 of 7 reads "2 / 7"; worded, with a total of 130 counted, it reads "Página 2 de 7 ·
    // 130" and the noun.
    if (!worded_) return QString::number(current_) + QStringLiteral(" / ") + QString::number(last_);
    QString text = QStringLiteral("Página ") + QString::number(current_) + QStringLiteral(" de ") + QString::number(last_);
    if (wordedCount_) text += QStringLiteral(" · ") + QString::number(total_) + QLatin1Char(' ') + noun_;
    return text;
}

void PagerBar::setPage(int current, int last, long long total) {
    current_ = current;
    last_ = last;
    total_ = total;
    totalLabel_->setText(totalText());
    // The tooltip gives the whole text when the label is cut short.
    totalLabel_->setToolTip(totalText());
    pageLabel_->setText(pageText());
    // On page 3 of 3 the backward buttons work and the forward ones do not; on 1 of 1 none does.
    // The numbers are taken as given, without clamping.
    prev_->setEnabled(current_ >= 2);
    next_->setEnabled(current_ < last_);
    first_->setEnabled(current_ >= 2);
    lastBtn_->setEnabled(current_ < last_);
}

// The colour is read at the moment of the call, so a later change of theme needs another call.
void PagerBar::paintSecondary() {
    const QString bg = cssColor(currentThemeColors().secondary);
    setStyleSheet(QStringLiteral(
        "#PagerBar { background: %1; border-radius: 8px; }"
        "#PagerBar QLabel, #PagerBar QPushButton, #PagerBar QToolButton { color: white; }"
        "#PagerBar QPushButton, #PagerBar QToolButton { background: transparent; border: none; padding: 4px 8px; }"
        "#PagerBar QToolButton:disabled { color: rgba(255,255,255,90); }").arg(bg));
}

#include "moc_pager_bar.cpp"
