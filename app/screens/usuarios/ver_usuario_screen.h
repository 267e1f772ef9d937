#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/label_value_rows.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class UsersService;

// "Detalle Usuario": one user read-only, its name, username and e-mail, then the username
// and the linked employee.
class VerUsuarioScreen : public QWidget {
    Q_OBJECT
public:
    VerUsuarioScreen(UsersService& service, qint64 id, QWidget* parent = nullptr);

    QCoro::Task<void> _cargar();

    bool loading() const { return loading_; }
    const std::optional<Json>& usuario() const { return usuario_; }
    QLabel* nombreLabel() const { return nombre_; }
    QLabel* usuarioLine() const { return usuarioLine_; }
    QLabel* emailLine() const { return emailLine_; }
    // "Usuario:" and "Empleado asociado:" of the second card.
    QString valor(const QString& label) const { return rows_.value(label); }
    QWidget* currentPage() const;
    QWidget* failedPage() const { return failedPage_; }
    QLabel* failedText() const { return errorText_; }
    QPushButton* retryButton() const { return retry_; }

private:
    void refresh();

    UsersService& service_;
    qint64 id_;
    bool loading_ = true;
    std::optional<Json> usuario_;
    QString error_;
    QStackedWidget* pages_;
    QWidget* loadingPage_;
    QWidget* failedPage_;
    QWidget* recordPage_;
    QLabel* errorText_;
    QPushButton* retry_;
    QLabel* nombre_;
    QLabel* usuarioLine_;
    QLabel* emailLine_;
    LabelValueRows rows_;
};
