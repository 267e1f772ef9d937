#pragma once

// "Detalle Usuario": a record-kit view of one user, its name as the heading over its
// username and e-mail, and a card of "Usuario:" and "Empleado asociado:" under it.

#include <memory>

#include "widgets/label_value_rows.h"
#include "widgets/records/record_view_screen.h"

class UsersService;

class VerUsuarioScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerUsuarioScreen(UsersService& service, qint64 id, QWidget* parent = nullptr);

    QLabel* nombreLabel() const { return headingLabel(); }
    QLabel* usuarioLine() const { return valueLabel(0); }
    QLabel* emailLine() const { return valueLabel(1); }
    // "Usuario:" and "Empleado asociado:" of the second card.
    QString valor(const QString& label) const { return rows_->value(label); }
    QWidget* currentPage() const;
    QWidget* failedPage() const { return errorPage(); }

private:
    VerUsuarioScreen(UsersService& service, qint64 id, std::shared_ptr<LabelValueRows> rows, QWidget* parent);

    std::shared_ptr<LabelValueRows> rows_;
};
