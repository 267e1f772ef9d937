/*
 * Builds a card as one vertical column: a head with the title and an optional chip and menu, then
 * lines and widgets in the order added, then a row of chips and a row of buttons. The two rows are
 * made at first use and stay last, because insertions count back from the column's end. Menu
 * entries and buttons both report through actionTriggered with the action's name, so a receiver
 * can tell them apart by that name alone.
 */
#include "widgets/record_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/styled_frame.h"

RecordCard::RecordCard(const QString& title, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setLook(outlinedLook(8));
    setAccessibleName(title);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 10, 12, 10);
    column_->setSpacing(6);
    head_ = new QHBoxLayout();
    title_ = makePlainLabel(title, this, {.selectable = true, .bold = true});
    head_->addWidget(title_, 1);
    column_->addLayout(head_);
}

void RecordCard::setLook(const QString& look) { setFrameLook(this, QStringLiteral("RecordCard"), look); }

void RecordCard::setBorderless() { setLook(QStringLiteral("border: none; background: transparent;")); }

// Rich text is needed to mix the icon font with the text, so the text is escaped first and cannot
// act as markup. An icon name without a glyph leaves the text alone.
QLabel* RecordCard::makeChip(const QString& text, const QString& icon, QWidget* parent) const {
    QString shown = text.toHtmlEscaped();
    // All three values go into one arg() call, so a %1 inside the text is not taken for a
    // placeholder.
    if (!icon.isEmpty() && !MaterialIcons::glyph(icon).isEmpty())
        shown = QStringLiteral("<span style=\"font-family:'%1'\">%2</span>&nbsp;%3")
                    .arg(MaterialIcons::family(), MaterialIcons::glyph(icon), shown);
    auto* chip = new QLabel(shown, parent);
    chip->setTextFormat(Qt::RichText);
    chip->setAccessibleName(text);
    chip->setStyleSheet(QStringLiteral(
        "QLabel { border: 1px solid palette(mid); border-radius: 10px; padding: 2px 8px; }"));
    return chip;
}

void RecordCard::setTrailingChip(const QString& text, const QString& icon) {
    // Deleting the old chip also takes it out of the layout. The new one goes to the end of the
    // head, after a menu button set earlier.
    delete trailingChip_;
    trailingChip_ = makeChip(text, icon, this);
    // The label's own text is markup, so trailingChipText() reads the plain text from here.
    trailingChip_->setProperty("chipText", text);
    head_->addWidget(trailingChip_, 0, Qt::AlignTop);
}

void RecordCard::setTrailingMenu(const QList<RowAction>& actions) {
    delete menuButton_;
    // An empty list returns with no button, and the next call deletes this pointer again, so it
    // must not keep the old address.
    menuButton_ = nullptr;
    if (actions.isEmpty()) return;
    menuButton_ = new QToolButton(this);
    menuButton_->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), palette().color(QPalette::ButtonText), 20));
    menuButton_->setToolTip(QStringLiteral("Acciones"));
    menuButton_->setAccessibleName(QStringLiteral("Acciones"));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton_);
    for (const RowAction& a : actions) {
        // An icon only where the action names one, so plain menus stay as they were.
        QAction* act = a.icon.isEmpty() && !a.color.isValid()
                           ? menu->addAction(a.name)
                           : menu->addAction(MaterialIcons::icon(RowActionsDelegate::iconFor(a),
                                                                 a.color.isValid() ? a.color
                                                                                   : palette().color(QPalette::Text),
                                                                 18),
                                             a.name);
        act->setEnabled(a.enabled);
        // Copied for the lambda, which outlives the caller's list.
        const QString name = a.name;
        connect(act, &QAction::triggered, this, [this, name] { emit actionTriggered(name); });
    }
    menuButton_->setMenu(menu);
    head_->addWidget(menuButton_, 0, Qt::AlignTop);
}

void RecordCard::addWidget(QWidget* widget) {
    widget->setParent(this);
    // Places the widget above the chips and buttons: with the head, two lines and both rows the
    // count is 5, so it goes in at index 3.
    column_->insertWidget(column_->count() - (chipsRow_ ? 1 : 0) - (buttonsRow_ ? 1 : 0), widget);
}

QFrame* RecordCard::addDivider() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    addWidget(line);
    return line;
}

QLabel* RecordCard::titleLabel() const { return title_; }

QLabel* RecordCard::addLine(const QString& text) {
    QLabel* l = makePlainLabel(text, this, {.selectable = true});
    column_->insertWidget(column_->count() - (chipsRow_ ? 1 : 0) - (buttonsRow_ ? 1 : 0), l);
    lines_ << l;
    return l;
}

QWidget* RecordCard::chipsRow() {
    if (!chipsRow_) {
        chipsRow_ = new QWidget(this);
        new FilaFluida(chipsRow_, 6, 4);
        // Goes above the buttons if they exist; a button row made later is appended below it.
        column_->insertWidget(column_->count() - (buttonsRow_ ? 1 : 0), chipsRow_);
    }
    return chipsRow_;
}

// The widget joins the chips on screen but not chips_ or chipTexts_, so chipTexts() leaves it out.
void RecordCard::addChipWidget(QWidget* widget) {
    QWidget* row = chipsRow();
    widget->setParent(row);
    row->layout()->addWidget(widget);
}

QLabel* RecordCard::addChip(const QString& text, const QString& icon) {
    chipsRow();
    QLabel* chip = makeChip(text, icon, chipsRow_);
    chipsRow_->layout()->addWidget(chip);
    chips_ << chip;
    chipTexts_ << text;
    return chip;
}

QPushButton* RecordCard::addButton(const RowAction& action, ButtonStyle style) {
    if (!buttonsRow_) {
        buttonsRow_ = new QWidget(this);
        new FilaFluida(buttonsRow_, 8, 6);
        column_->addWidget(buttonsRow_);
    }
    const bool filled = style == ButtonStyle::Filled;
    // The icon is made in one colour, so that colour has to suit the button's background.
    const QColor fg = filled ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Link);
    auto* b = new QPushButton(MaterialIcons::icon(RowActionsDelegate::iconFor(action), fg, 18), action.name, buttonsRow_);
    b->setAccessibleName(action.name);
    b->setEnabled(action.enabled);
    // Keeps the button from becoming a dialog's default, which Enter would press.
    b->setAutoDefault(false);
    if (filled) b->setStyleSheet(QStringLiteral("QPushButton { background: palette(highlight); color: palette(highlighted-text); }"));
    else if (style == ButtonStyle::Text) b->setFlat(true);
    const QString name = action.name;
    connect(b, &QPushButton::clicked, this, [this, name] { emit actionTriggered(name); });
    buttonsRow_->layout()->addWidget(b);
    buttons_ << b;
    return b;
}

QString RecordCard::title() const { return title_->text(); }

// Read from the labels at each call, so a text changed through the pointer from addLine() shows up
// here. Widgets added with addWidget() are not included.
QStringList RecordCard::lines() const {
    QStringList out;
    for (QLabel* l : lines_) out << l->text();
    return out;
}

// The texts as given to addChip(), without the escaping and icon markup of the labels.
QStringList RecordCard::chipTexts() const { return chipTexts_; }

QString RecordCard::trailingChipText() const {
    return trailingChip_ ? trailingChip_->property("chipText").toString() : QString();
}

// Matches the whole caption; of two buttons with the same name the first added is found, and an
// unknown name gives null.
QPushButton* RecordCard::button(const QString& name) const {
    for (QPushButton* b : buttons_)
        if (b->text() == name) return b;
    return nullptr;
}

#include "moc_record_card.cpp"
