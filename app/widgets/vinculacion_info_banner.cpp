/*
 * Shows a fixed notice about linking users and employees: an icon beside a bold title and a
 * smaller text, on a pale blue panel. The variant is read once, in the constructor, where
 * _content() turns it into icon, title and text; no method changes them afterwards. The object
 * name, the look and the rule for the labels belong together, since the rule finds the labels
 * through that name.
 */
#include "widgets/vinculacion_info_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/styled_frame.h"

// The key must match exactly, case included. The four known keys are tried in turn, and each
// returns at once.
VinculacionInfoBanner::Content VinculacionInfoBanner::_content(const QString& variant) {
    if (variant == QLatin1String("crear_usuario"))
        return {QStringLiteral("info"), QStringLiteral("Vinculación con empleado"),
                QStringLiteral("Cada usuario debe estar vinculado a un empleado para funcionar correctamente. "
                               "Selecciona un empleado existente o crea uno nuevo después de guardar este usuario.")};
    if (variant == QLatin1String("editar_usuario"))
        return {QStringLiteral("badge"), QStringLiteral("Empleado vinculado"),
                QStringLiteral("Este usuario debería estar vinculado a un empleado. Si no tiene uno asignado, crea "
                               "el empleado y regresa a vincularlo aquí.")};
    if (variant == QLatin1String("crear_empleado"))
        return {QStringLiteral("info"), QStringLiteral("Vinculación con usuario"),
                QStringLiteral("Cada empleado debe estar vinculado a un usuario para acceder al sistema. Selecciona "
                               "un usuario disponible o crea uno nuevo después de guardar este empleado.")};
    if (variant == QLatin1String("editar_empleado"))
        return {QStringLiteral("person"), QStringLiteral("Usuario vinculado"),
                QStringLiteral("Este empleado debería estar vinculado a un usuario para acceder al sistema. Si no "
                               "tiene uno asignado, créalo desde aquí.")};
    // Reached by an empty or unknown key, so the panel is never left without a text.
    return {QStringLiteral("info"), QStringLiteral("Vinculación requerida"),
            QStringLiteral("Los usuarios y empleados deben estar vinculados entre sí.")};
}

VinculacionInfoBanner::VinculacionInfoBanner(const QString& variant, QWidget* parent) : QFrame(parent) {
    const Content c = _content(variant);
    // Keeps the icon's name; the label below holds only the glyph made from it.
    icon_ = c.icon;
    // Fixed blues in both modes: an information panel reads the same on light and dark.
    setFrameLook(this, QStringLiteral("VinculacionInfoBanner"),
                 outlinedLook(8, QStringLiteral("#90CAF9"), QStringLiteral("#E3F2FD")),
                 QStringLiteral("#VinculacionInfoBanner QLabel { color: #0D47A1; background: transparent; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(MaterialIcons::glyph(c.icon), this);
    // The glyph is a character of the icon font and would not be drawn as the icon in the ordinary
    // one.
    icon->setFont(MaterialIcons::font(24));
    // Gives a screen reader a word in place of the bare glyph.
    icon->setAccessibleName(QStringLiteral("Información"));
    icon->setAlignment(Qt::AlignTop);
    // Keeps the icon level with the title when the text runs over several lines.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout();
    col->setSpacing(4);
    title_ = makePlainLabel(c.title, this, {.bold = true});
    text_ = makePlainLabel(c.text, this);
    QFont small = text_->font();
    // A font is sized in points or in pixels, and the measure not in use reads -1, so each is
    // tested before it is scaled. 10 pt becomes 9 pt; 13 px becomes 12 px, and pixels do not go
    // below 9.
    if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.9);
    else if (small.pixelSize() > 0) small.setPixelSize(qMax(9, small.pixelSize() - 1));
    text_->setFont(small);
    col->addWidget(title_);
    col->addWidget(text_);
    // The texts take all the width that the icon leaves.
    row->addLayout(col, 1);
    // Read as one piece of information: no control to reach.
    setAccessibleName(c.title);
    setAccessibleDescription(c.text);
}

QString VinculacionInfoBanner::title() const { return title_->text(); }
QString VinculacionInfoBanner::text() const { return text_->text(); }

#include "moc_vinculacion_info_banner.cpp"
