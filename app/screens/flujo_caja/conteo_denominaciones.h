#pragma once

#include <utility>
#include <vector>

#include <QWidget>

#include "core/qt_fwd.h"
#include "utils/conteo_dinero.h"

// The count rows shared by the count dialog and the count screen: "Billetes" and
// "Monedas" headings, one row per denomination with its count field and subtotal, in a
// scrolling list. Says `changed` on every keystroke so its owner redraws the total.
class ConteoDenominaciones : public QWidget {
    Q_OBJECT
public:
    explicit ConteoDenominaciones(QWidget* parent = nullptr);

    // The bold "Total contado: " line that the dialog and the screen put above the rows.
    static QLabel* makeTotalLabel(QWidget* parent);

    // Each field starts with the count `initial` holds for its key, "0" without one.
    void setInicial(const ContarDineroResult& initial);
    void limpiar();

    // The sum of denomination times count, in denomination order, not rounded.
    double total() const;
    // All fifteen keys with their counts, in denomination order.
    std::vector<std::pair<QString, qint64>> cantidades() const;

    QLineEdit* campo(const QString& clave) const;
    QLabel* subtotal(const QString& clave) const;

signals:
    void changed();

private:
    void redibujar();

    struct Fila {
        const Denominacion* denominacion;
        QLineEdit* campo;
        QLabel* subtotal;
    };
    std::vector<Fila> filas_;
};
