#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/qt_fwd.h"
#include "models/ventas_model.h"
#include "screens/ventas/lista/ventas_acciones.h"

// One sale of the narrow list: a state icon, the invoice number or "Venta #id", the
// customer, the action menu and the chips (total, state, seller, branch, date).
class VentaCard : public QFrame {
    Q_OBJECT
public:
    VentaCard(const ventas_model::Venta& venta, const QList<ventas_acciones::Accion>& menu, QWidget* parent = nullptr);

    QString title() const;
    QStringList chipTexts() const { return chips_; }
    QToolButton* menuButton() const { return menuButton_; }
    QStringList menuKeys() const;

signals:
    void actionChosen(const QString& key);

private:
    QLabel* title_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QStringList chips_;
    QStringList keys_;
};
