#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "core/qt_fwd.h"
#include "models/gastos_model.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/widgets_fwd.h"

// One expense of the list, laid out by its own width: from 600 px a list row (the
// description as title, three lines of two values, the actions at the trailing end),
// below it a bordered box (one value a line, the actions wrapping under them).
class GastoFila : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFilaDesde = 600;

    GastoFila(const gastos_model::Gastos& gasto, QList<RowAction> acciones, QWidget* parent = nullptr);

    // The values as written in the row: "Fecha: …", "Monto: …" and so on.
    static QStringList valores(const gastos_model::Gastos& gasto);

    bool isListRow() const { return listRow_; }
    RecordCard* card() const { return card_; }
    QList<QPushButton*> buttons() const { return buttons_; }
    QPushButton* button(const QString& name) const;
    QStringList lines() const;

    QSize minimumSizeHint() const override;

signals:
    void actionTriggered(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(bool listRow);

    gastos_model::Gastos gasto_;
    QList<RowAction> acciones_;
    bool listRow_ = false;
    bool built_ = false;
    QWidget* body_ = nullptr;
    RecordCard* card_ = nullptr;
    QList<QPushButton*> buttons_;
};
