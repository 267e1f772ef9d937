#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// The frame of the plan and subscription forms: the bold title, a grid of fields of a
// fixed width, "Cancelar" and "Crear"/"Guardar". The save runs while the dialog stays
// open, Esc and the close button wait while it runs, and a failure keeps what was typed.
class SuscripcionesFormDialog : public EndingDialog {
    Q_OBJECT
public:
    ~SuscripcionesFormDialog() override;

    bool edita() const { return edita_; }
    bool saved() const { return saved_; }
    bool saving() const { return saving_; }
    // Runs the checks; shows each message under its field.
    virtual bool validar() = 0;

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Opens the dialog window-modal and completes with whether it saved; the dialog is
    // deleted afterwards.
    static QCoro::Task<bool> abrirModal(SuscripcionesFormDialog* dialog);

signals:
    void saveFinished();

protected:
    struct Textos {
        QString titulo;
        QString nombre;           // the dialog's object name
        int ancho = 480;          // the fields' preferred width
        QString errorCrear;       // fallback texts of a failed save
        QString errorActualizar;
    };
    SuscripcionesFormDialog(bool edita, Textos textos, QWidget* parent);

    QWidget* content() const { return content_; }
    QGridLayout* grid() const { return grid_; }
    // A labelled field (no label when empty) with its error text below, in a grid cell.
    void cell(int row, int col, int span, const QString& label, QWidget* field, QLabel* error);
    // Adds the buttons under the fields; the subclass calls it last, after its fields,
    // so that the keyboard reaches the fields first.
    void terminar();

    // The save's request, with the values read when it starts.
    virtual QCoro::Task<void> enviar() = 0;
    // The fields disabled, besides the buttons, while a save runs.
    virtual QList<QWidget*> bloqueados() const = 0;

    void reject() override;

private:
    QCoro::Task<void> guardar();
    void setSaving(bool saving);

    const bool edita_;
    Textos textos_;
    bool saved_ = false;
    bool saving_ = false;
    class QVBoxLayout* col_;
    QWidget* content_;
    QGridLayout* grid_;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
