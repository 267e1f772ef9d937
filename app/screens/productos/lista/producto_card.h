#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/productos/lista/producto_display.h"

// One product of the narrow list: stock symbol, name and description, the action menu
// and the chips (price, cost, stock, branches, category, brand, tax).
class ProductoCard : public QFrame {
    Q_OBJECT
public:
    ProductoCard(const Json& row, bool totalizar, bool consultaGlobal, const QList<QPair<QString, bool>>& menu,
                 QWidget* parent = nullptr);

    const productos_display::CardStock& stock() const { return stock_; }
    QStringList chipTexts() const { return chips_; }
    QString title() const;
    QToolButton* menuButton() const { return menuButton_; }

    // "Precio: L. 12.00" and the like.
    static QString chipText(const QString& label, const QString& value) { return label + QStringLiteral(": ") + value; }

signals:
    void actionChosen(const QString& name);

private:
    productos_display::CardStock stock_;
    QStringList chips_;
    QLabel* title_;
    QToolButton* menuButton_ = nullptr;
};
