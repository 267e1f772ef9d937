#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

// How the supplier table paints its text columns: every text on at most two lines, cut
// with an ellipsis; the name after a round badge with a business icon, in bold; the
// category in a fully rounded pill of the primary colour, or a muted "-" centred when
// the row has none (the model answers PillRole false).
class ProveedorCeldaDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Kind { Nombre, Categoria, Texto };
    enum Roles { PillRole = Qt::UserRole + 90 };

    ProveedorCeldaDelegate(Kind kind, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Kind kind_;
};

// An info chip of a supplier card: a small icon, the label in bold with ": ", and the
// value on one line, cut with an ellipsis, on a rounded background.
class ProveedorChip : public QWidget {
    Q_OBJECT
public:
    ProveedorChip(const QString& icon, const QString& label, const QString& value, QWidget* parent = nullptr);

    QString label() const { return label_; }
    QString value() const { return value_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString icon_;
    QString label_;
    QString value_;
};
