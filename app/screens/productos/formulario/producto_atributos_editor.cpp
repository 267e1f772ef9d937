/*
 * Draws one card per attribute row, with chips for suggested names above and an add button below.
 * Each control reports through a handler with the row's index and changes no row itself; the owner
 * updates its rows and builds a new editor. The cards switch between a single line and a column as
 * the width changes. The handlers may be left empty, so each is tested before its call.
 */
#include "utils/theme_style.h"
#include "screens/productos/formulario/producto_atributos_editor.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include "screens/catalogo/atributos/atributo_select.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"

using namespace productos_form;

QList<SearchableSelectOption> ProductoAtributosEditor::opciones(const Json& atributosDisponibles) {
    QList<SearchableSelectOption> out;
    if (!atributosDisponibles.is_array()) return out;
    for (const auto& a : atributosDisponibles) {
        // An entry without a usable id is left out, since a row could not refer to it.
        if (auto id = atributoId(a)) out.append({*id, textOf(a, "nombre"), QString()});
    }
    return out;
}

QString ProductoAtributosEditor::selectedLabel(const AtributoFila& fila, const Json& atributosDisponibles) {
    if (!fila.atributoId) return QString();
    if (atributosDisponibles.is_array()) {
        // The row's id is known to be set here, so an entry without an id cannot match it.
        for (const auto& a : atributosDisponibles)
            if (atributoId(a) == fila.atributoId) return textOf(a, "nombre");
    }
    // Reached when the list lacks the id or has not been loaded; the row's own name is the last
    // resort.
    return fila.nombre;
}

// Row 0 with attribute 7 and 12 available attributes gives "atributo-0-7-12"; with no attribute
// chosen it gives "atributo-0-nuevo-12". A list that is not an array counts as 0.
QString ProductoAtributosEditor::pickerKey(int index, const AtributoFila& fila, const Json& atributosDisponibles) {
    return QStringLiteral("atributo-%1-%2-%3")
        .arg(index)
        .arg(fila.atributoId ? QString::number(*fila.atributoId) : QStringLiteral("nuevo"))
        .arg(atributosDisponibles.is_array() ? atributosDisponibles.size() : 0);
}

ProductoAtributosEditor::ProductoAtributosEditor(const Json& atributosDisponibles, const QStringList& atributosSugeridos,
                                                 const std::vector<AtributoFila>& filas, Handlers handlers,
                                                 QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Atributos"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(16);
    title->setFont(f);
    layout->addWidget(title);
    auto* hint = new QLabel(QStringLiteral("Selecciona atributos existentes o crea uno personalizado para este producto."), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #424242;"));
    layout->addWidget(hint);

    if (!atributosSugeridos.isEmpty()) {
        // The chips wrap onto new lines 8 px apart rather than run off the side.
        auto* chipsBox = new QWidget(this);
        auto* chipsRow = new FilaFluida(chipsBox, 8, 8);
        for (const QString& name : atributosSugeridos) {
            auto* chip = new QPushButton(name, chipsBox);
            chip->setAccessibleName(name);
            chip->setFlat(false);
            connect(chip, &QPushButton::clicked, this, [this, name] {
                if (handlers_.onSugerido) handlers_.onSugerido(name);
            });
            chipsRow->addWidget(chip);
            chips_.append(chip);
        }
        layout->addWidget(chipsBox);
    }

    const auto options = opciones(atributosDisponibles);
    for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
        const AtributoFila& fila = filas[i];
        Card c;
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        c.card = frame;
        c.layout = new QBoxLayout(QBoxLayout::TopToBottom, frame);
        c.layout->setSpacing(8);
        SearchableSelectField::Params params = atributo_select::params(QStringLiteral("Atributo existente"), options);
        params.value = fila.atributoId;
        params.selectedLabel = selectedLabel(fila, atributosDisponibles);
        // The index is fixed when the card is built. After a row is added or removed it may point
        // to another row, so the editor must then be replaced.
        params.onChanged = [this, i](qint64 id) {
            if (handlers_.onAtributoChanged) handlers_.onAtributoChanged(i, id);
        };
        c.picker = new SearchableSelectField(params, frame);
        c.picker->setObjectName(pickerKey(i, fila, atributosDisponibles));
        c.nombre = new QLineEdit(fila.nombre, frame);
        c.nombre->setPlaceholderText(QStringLiteral("Nombre personalizado"));
        c.nombre->setAccessibleName(QStringLiteral("Nombre personalizado"));
        // A row is either an existing attribute or a custom name, so the name is locked while an
        // id is set.
        c.nombre->setEnabled(!fila.atributoId);
        // textEdited fires for typing only, so filling the field from code reports nothing.
        connect(c.nombre, &QLineEdit::textEdited, this, [this, i](const QString& t) {
            if (handlers_.onNombreChanged) handlers_.onNombreChanged(i, t);
        });
        c.valor = new QLineEdit(fila.valor, frame);
        c.valor->setPlaceholderText(QStringLiteral("Valor"));
        c.valor->setAccessibleName(QStringLiteral("Valor"));
        connect(c.valor, &QLineEdit::textEdited, this, [this, i](const QString& t) {
            if (handlers_.onValorChanged) handlers_.onValorChanged(i, t);
        });
        c.eliminar = new QToolButton(frame);
        c.eliminar->setIcon(MaterialIcons::icon(QStringLiteral("delete"), currentThemeColors().error));
        c.eliminar->setToolTip(QStringLiteral("Eliminar atributo"));
        c.eliminar->setAccessibleName(QStringLiteral("Eliminar atributo"));
        connect(c.eliminar, &QToolButton::clicked, this, [this, i] {
            if (handlers_.onEliminar) handlers_.onEliminar(i);
        });
        // The factors 2, 1 and 1 give the picker about half of the spare width in the wide layout;
        // the delete button keeps its own size.
        c.layout->addWidget(c.picker, 2);
        c.layout->addWidget(c.nombre, 1);
        c.layout->addWidget(c.valor, 1);
        c.layout->addWidget(c.eliminar, 0, Qt::AlignRight);
        layout->addWidget(frame);
        cards_.push_back(c);
    }

    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor()), QStringLiteral("Agregar atributo"), this);
    agregar_->setAccessibleName(QStringLiteral("Agregar atributo"));
    connect(agregar_, &QPushButton::clicked, this, [this] {
        if (handlers_.onAgregar) handlers_.onAgregar();
    });
    layout->addWidget(agregar_, 0, Qt::AlignLeft);
    // Gives the cards a direction before the first resize event arrives.
    applyWidth(width());
}

void ProductoAtributosEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only direction and alignment change here, so text being typed and the focus survive a
    // resize.
    applyWidth(event->size().width());
}

void ProductoAtributosEditor::applyWidth(int width) {
    // At 759 pixels the fields are stacked; at 760 they share one line.
    wide_ = width >= 760;
    for (auto& c : cards_) {
        c.layout->setDirection(wide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // The button's alignment has to follow the direction: right edge in a column, vertical
        // centre in a line.
        c.layout->setAlignment(c.eliminar, wide_ ? Qt::AlignVCenter : Qt::AlignRight);
    }
}

#include "moc_producto_atributos_editor.cpp"
