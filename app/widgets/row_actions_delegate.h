#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

#include "core/qt_fwd.h"

// One action of a list row: its label (the button's tooltip and accessible name, the
// menu entry's text), whether it can be used, its Material icon (empty: the usual icon
// of the label, see RowActionsDelegate::iconFor) and its colour (invalid: the link colour).
struct RowAction {
    RowAction() = default;
    RowAction(QString name_, bool enabled_ = true, QString icon_ = QString(), QColor color_ = QColor())
        : name(std::move(name_)), enabled(enabled_), icon(std::move(icon_)), color(color_) {}
    QString name;
    bool enabled = true;
    QString icon;
    QColor color;
};

// Paints the row actions a model gives under ActionsRole as icon buttons (the label as
// tooltip), under the cell's text when it has one, and turns clicks on them into
// actionTriggered(row, name). Enter (or the menu key, or a right click) on a row opens
// all its actions as a menu, so every action is reachable by keyboard with its name.
// A cell that answers SecondLineRole (even with an empty text) is a name cell: its text
// wraps to two lines, and a non-empty second line (e.g. a description) follows in grey
// at 12 pt on one line. A cell that answers ChipRole (a QColor) shows its text as a pill
// of that colour in white letters (paintChip), with the icon of ChipIconRole inside.
class RowActionsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Roles { ActionsRole = Qt::UserRole + 64, SecondLineRole, ChipRole, ChipIconRole };

    // Installs itself as the view's delegate and listens for the keys that open the menu.
    explicit RowActionsDelegate(QAbstractItemView* view);

    static QVariant pack(const QList<RowAction>& actions);
    static QList<RowAction> unpack(const QVariant& packed);
    // "Ver" → visibility, "Editar" → edit, "Eliminar" → delete…; "more_horiz" otherwise.
    static QString iconFor(const RowAction& action);
    // The accessible text of an actions cell: the labels, comma-separated.
    static QString accessibleText(const QList<RowAction>& actions);

    // Every action of the row, over all its cells in column order.
    QList<RowAction> rowActions(int row) const;
    // Opens the row's actions as a menu at `globalPos` (the row's first action cell when
    // null) without blocking; none when the row has no action.
    QMenu* openMenu(int row, QPoint globalPos = {});
    QMenu* currentMenu() const;

    // `text` broken at word boundaries into at most `maxLines` lines of `width`; the last
    // line carries the rest, elided. A word wider than a line is broken inside.
    static QStringList wrapLines(const QString& text, const QFont& font, int width, int maxLines);

    // Button rectangles of a cell, in the view's coordinates.
    static QList<QRect> buttonRects(const QRect& cell, int count, const QFontMetrics& fm, bool underText);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void actionTriggered(int row, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int buttonAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint pos) const;
    QAbstractItemView* view_;  // the delegate is its child, so it never outlives it
    QPointer<QMenu> menu_;
};
