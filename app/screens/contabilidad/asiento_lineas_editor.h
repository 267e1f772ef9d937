#pragma once

// The lines of a journal entry: the bold "Detalles", one block per line (the account
// picker, "Debe" and "Haber" in 3:2:2, a red bin; "Descripción (opcional)" below),
// "Agregar línea" and the totals, "Debe: 0.00 | Haber: 0.00", redrawn on every change.
//
// The lines are asiento_datos' editor lines. Typing an amount stores the text read as a
// decimal number with a point (0 when it does not read) and redraws only the totals, so
// the field keeps its focus; adding or removing a line adds or removes its block. Every
// picker offers the one list of accounts given to setCuentas (shared, not copied per
// line); a line's account outside that list stays as it is.

#include <memory>

#include <QList>
#include <QString>
#include <QWidget>

#include "core/json.h"
#include "widgets/searchable_select_field.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
template <class Row>
class LineRows;

class AsientoLineasEditor : public QWidget {
    Q_OBJECT
public:
    explicit AsientoLineasEditor(QWidget* parent = nullptr);
    ~AsientoLineasEditor() override;

    // The account choices (asientos_screens::opcionesCuentas), in every picker.
    void setCuentas(QList<SearchableSelectOption> cuentas);
    const QList<SearchableSelectOption>& cuentas() const { return cuentas_; }

    // Replaces every line (the blocks are built anew).
    void setLineas(Json lineas);
    const Json& lineas() const;
    int count() const;
    void agregarLinea();
    void eliminarLinea(int index);

    SearchableSelectField* cuentaField(int row) const;
    QLineEdit* debeEdit(int row) const;
    QLineEdit* haberEdit(int row) const;
    QLineEdit* descripcionEdit(int row) const;
    QToolButton* eliminarButton(int row) const;
    QPushButton* agregarButton() const { return agregar_; }
    QLabel* totalesLabel() const { return totales_; }

signals:
    // A line was added, removed or changed.
    void lineasCambiadas();

private:
    struct Row {
        QWidget* widget = nullptr;
        SearchableSelectField* cuenta = nullptr;
        QLineEdit* debe = nullptr;
        QLineEdit* haber = nullptr;
        QLineEdit* descripcion = nullptr;
        QToolButton* eliminar = nullptr;
    };
    Row makeRow(int index);
    void nameRow(const Row& r, int index);
    void refreshTotales();

    std::unique_ptr<LineRows<Row>> rows_;
    QList<SearchableSelectOption> cuentas_;
    QPushButton* agregar_ = nullptr;
    QLabel* totales_ = nullptr;
};
