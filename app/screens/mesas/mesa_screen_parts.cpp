/*
 * Builds the title row, the buttons and the form page of the table screens. formulario() stacks a
 * MesaCampos over its button row and returns pointers to the parts. The back arrow and "Volver"
 * are already connected to irALista(), while "Guardar" comes back unconnected, so the caller has
 * to attach the save.
 */
#include "screens/mesas/mesa_screen_parts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/mesas/mesa_form.h"

#include "core/navigator.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"
#include "widgets/title_bar.h"

namespace mesa_screen_parts {

QHBoxLayout* barraTitulo(const QString& titulo, QWidget* parent, QToolButton** back) {
    const BackTitleBar bar =
        makeBackTitleBar(titulo, parent, TitlePlace::RestOfRow, 20, parent->palette().color(QPalette::ButtonText));
    // With the parent as context, the connection ends when the parent is destroyed.
    QObject::connect(bar.back, &QToolButton::clicked, parent, [] { irALista(); });
    *back = bar.back;
    return bar.row;
}

QPushButton* boton(const QString& icon, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // An empty icon name gives a button with text only, as "Volver" uses.
    if (!icon.isEmpty()) b->setIcon(MaterialIcons::icon(icon, parent->palette().color(QPalette::ButtonText), 18));
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    return b;
}

void irALista() {
    Navigator::go(QStringLiteral("/mesas"));
}

PaginaFormulario formulario(bool conEstado, QWidget* parent) {
    PaginaFormulario out;
    const ScrollPage page = makeScrollPage(parent);
    QWidget* body = page.column;
    QVBoxLayout* form = page.layout;
    out.campos = new MesaCampos(conEstado, body);
    form->addWidget(out.campos);
    auto* buttons = new QHBoxLayout();
    out.guardar = boton(QStringLiteral("save"), QStringLiteral("Guardar"), body);
    out.volver = boton(QString(), QStringLiteral("Volver"), body);
    QObject::connect(out.volver, &QPushButton::clicked, parent, [] { irALista(); });
    buttons->addWidget(out.guardar);
    buttons->addWidget(out.volver);
    buttons->addStretch(1);
    form->addLayout(buttons);
    // The stretch takes the spare height, so the fields and buttons stay together at the top.
    form->addStretch(1);
    out.page = page.scroll;
    return out;
}

}  // namespace mesa_screen_parts
