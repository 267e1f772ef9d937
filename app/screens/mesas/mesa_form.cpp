/*
 * Lays out the fields of a table form and turns what they hold into the body of a save. Data goes
 * in through cargar() and comes out through valores(), which multipart() then encodes; validar()
 * is a separate step that valores() does not run by itself. The state travels as an optional all
 * the way, so that "none chosen" stays distinct from a text.
 */
#include "screens/mesas/mesa_form.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/http_client.h"
#include "widgets/choice_field.h"
#include "widgets/form_field_row.h"

namespace mesa_form {

const QStringList& estados() {
    static const QStringList list = {QStringLiteral("Libre"), QStringLiteral("Ocupada"), QStringLiteral("Reservada"),
                                     QStringLiteral("Cerrada")};
    return list;
}

MultipartForm multipart(const Valores& valores, const Valores* cargados) {
    MultipartForm form;
    form.addField(QStringLiteral("nombre"), valores.nombre);
    // A loaded capacity of "4" that is now blank still goes out, as an empty field; with no loaded
    // record, or one whose capacity was already empty, the field is left out.
    if (!valores.capacidad.isEmpty() || (cargados && !cargados->capacidad.isEmpty()))
        form.addField(QStringLiteral("capacidad"), valores.capacidad);
    if (valores.estado) form.addField(QStringLiteral("estado"), *valores.estado);
    if (!valores.comentarios.isEmpty() || (cargados && !cargados->comentarios.isEmpty()))
        form.addField(QStringLiteral("comentarios"), valores.comentarios);
    return form;
}

}  // namespace mesa_form

MesaCampos::MesaCampos(bool conEstado, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    nombre_ = new QLineEdit(this);
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre"), nombre_, this);
    // The validator answers with the message to show, and a null string stands for a valid name.
    nombreRow_->setValidator(
        [this] { return nombre_->text().trimmed().isEmpty() ? QStringLiteral("Ingrese nombre") : QString(); });
    col->addWidget(nombreRow_);

    capacidad_ = new QLineEdit(this);
    capacidad_->setInputMethodHints(Qt::ImhDigitsOnly);  // the numeric keyboard; any text is still taken
    col->addWidget(new FormFieldRow(QStringLiteral("Capacidad"), capacidad_, this));

    if (conEstado) {
        estado_ = new ChoiceField(this);
        estado_->setTextEntries(mesa_form::estados());
        col->addWidget(new FormFieldRow(QStringLiteral("Estado"), estado_, this));
    }

    comentarios_ = new QPlainTextEdit(this);
    comentarios_->setTabChangesFocus(true);
    const QFontMetrics fm(comentarios_->font());
    // Room for two text lines plus 16 pixels for the frame and margins: a line spacing of 17 gives
    // 50.
    comentarios_->setFixedHeight(fm.lineSpacing() * 2 + 16);
    col->addWidget(new FormFieldRow(QStringLiteral("Comentarios"), comentarios_, this));
}

QComboBox* MesaCampos::estadoCombo() const { return estado_; }

bool MesaCampos::validar() { return nombreRow_->validate(); }

mesa_form::Valores MesaCampos::valores() const {
    std::optional<QString> estado = estadoSinCampo_;
    // Where the drop-down exists it decides alone, even when it has no value; estadoSinCampo_ is
    // the answer only in a form built without it.
    if (estado_) estado = estado_->hasValue() ? std::optional<QString>(estado_->valueText()) : std::nullopt;
    return {nombre_->text().trimmed(), capacidad_->text().trimmed(), comentarios_->toPlainText().trimmed(), estado};
}

void MesaCampos::cargar(const mesa_form::Valores& valores) {
    nombre_->setText(valores.nombre);
    capacidad_->setText(valores.capacidad);
    comentarios_->setPlainText(valores.comentarios);
    estadoSinCampo_ = valores.estado;
    if (estado_) estado_->setValue(valores.estado ? Json(valores.estado->toStdString()) : Json());
}

#include "moc_mesa_form.cpp"
