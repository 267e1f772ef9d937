#pragma once

#include <QFrame>
#include <QList>
#include <QString>

#include "core/qt_fwd.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

// One record of a narrow list: a bold title with an optional trailing chip or action
// menu, lines of text, a wrapping row of chips and a wrapping row of buttons. Buttons
// and menu entries report actionTriggered(name).
class RecordCard : public QFrame {
    Q_OBJECT
public:
    enum class ButtonStyle { Filled, Outlined, Text };

    explicit RecordCard(const QString& title, QWidget* parent = nullptr);

    // The card's frame in place of its outline in the palette's mid tone: `look` as style-sheet
    // declarations (see setFrameLook); borderless for a row or a frame that draws its own.
    void setLook(const QString& look);
    void setBorderless();

    void setTrailingChip(const QString& text, const QString& icon = QString());
    void setTrailingMenu(const QList<RowAction>& actions);
    QLabel* addLine(const QString& text);
    // A widget of the caller's own (a pill, a divider) after the lines so far, above the chips.
    void addWidget(QWidget* widget);
    QFrame* addDivider();
    QLabel* addChip(const QString& text, const QString& icon = QString());
    // A chip of the caller's own making (a coloured pill), after the chips so far.
    void addChipWidget(QWidget* widget);
    QPushButton* addButton(const RowAction& action, ButtonStyle style = ButtonStyle::Outlined);

    QString title() const;
    QLabel* titleLabel() const;
    QStringList lines() const;
    QStringList chipTexts() const;
    QString trailingChipText() const;
    // The trailing chip's label (to colour it), none before setTrailingChip.
    QLabel* trailingChip() const { return trailingChip_; }
    QList<QPushButton*> buttons() const { return buttons_; }
    QPushButton* button(const QString& name) const;
    QToolButton* menuButton() const { return menuButton_; }

signals:
    void actionTriggered(const QString& name);

private:
    QWidget* chipsRow();
    QLabel* makeChip(const QString& text, const QString& icon, QWidget* parent) const;
    QVBoxLayout* column_;
    class QHBoxLayout* head_;
    QLabel* title_;
    QLabel* trailingChip_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QList<QLabel*> lines_;
    QList<QLabel*> chips_;
    QStringList chipTexts_;
    QWidget* chipsRow_ = nullptr;
    QWidget* buttonsRow_ = nullptr;
    QList<QPushButton*> buttons_;
};
