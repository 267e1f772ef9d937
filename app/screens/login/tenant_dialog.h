#pragma once

#include <QDialog>

#include "core/qt_fwd.h"

// Asks for the business's tenant id (its domain). It only collects the text: the login
// screen checks and stores it when "Guardar" is pressed. Closing it saves nothing.
class TenantDialog : public QDialog {
    Q_OBJECT
public:
    explicit TenantDialog(const QString& text, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QPushButton* saveButton() const { return save_; }

signals:
    void saveRequested();
    void textEdited(const QString& text);

private:
    QLineEdit* field_;
    QPushButton* save_;
};
