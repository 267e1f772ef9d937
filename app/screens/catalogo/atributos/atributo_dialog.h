#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// The name of a new or renamed attribute: "Nuevo atributo"/"Crear" or
// "Editar atributo"/"Guardar", one "Nombre" field focused on opening.
class AtributoDialog : public EndingDialog {
    Q_OBJECT
public:
    AtributoDialog(bool editar, const QString& nombre, QWidget* parent = nullptr);
    ~AtributoDialog() override;

    // The text typed when confirmed (untrimmed), none when cancelled or closed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* parent, bool editar, QString nombre);

    std::optional<QString> answer() const { return answer_; }
    QLineEdit* nombreEdit() const { return nombre_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

    void done(int result) override;

private:
    QLineEdit* nombre_;
    QPushButton* confirm_;
    QPushButton* cancel_;
    std::optional<QString> answer_;
};
