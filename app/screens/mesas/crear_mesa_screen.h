#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

class MesaCampos;
class MesasService;

// A new table: name, capacity and comments; "Guardar" sends what is filled in and goes
// back to the list; a refusal keeps the fields as typed.
class CrearMesaScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool guardando = false;
    };

    explicit CrearMesaScreen(MesasService& service, QWidget* parent = nullptr);
    ~CrearMesaScreen() override;

    QCoro::Task<void> _guardar();

    const State& state() const { return state_; }
    MesaCampos* campos() const { return campos_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    QToolButton* backButton() const { return back_; }

private:
    void refresh();

    MesasService& service_;
    State state_;
    QToolButton* back_;
    MesaCampos* campos_;
    QPushButton* guardar_;
    QPushButton* volver_;
};
