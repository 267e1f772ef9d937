#pragma once

#include <QString>

#include "core/qt_fwd.h"

class MesaCampos;

// The pieces the table screens share: the title row with its back arrow, the buttons
// under the forms, and the trip back to the list.
namespace mesa_screen_parts {

// A row with the back arrow (tooltip "Volver", leading to "/mesas") and the title centred.
QHBoxLayout* barraTitulo(const QString& titulo, QWidget* parent, QToolButton** back);
QPushButton* boton(const QString& icon, const QString& text, QWidget* parent);
void irALista();

// The scrolling page of a form: the fields, then "Guardar" and "Volver" (which leads
// to "/mesas").
struct PaginaFormulario {
    QWidget* page = nullptr;
    MesaCampos* campos = nullptr;
    QPushButton* guardar = nullptr;
    QPushButton* volver = nullptr;
};
PaginaFormulario formulario(bool conEstado, QWidget* parent);

}  // namespace mesa_screen_parts
