/*
 * Supplies the parts that cash screens share: a captioned amount field with a counting action, and
 * a row with a main button and "Volver". The builders parent the widgets to the given form, add
 * them to its column and return pointers for the caller to connect. The counting action comes
 * unconnected; contarDinero is the routine that shows the dialog and writes its total into a
 * field.
 */
#include "screens/flujo_caja/caja_widgets.h"

#include <optional>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/navigator.h"
#include "documents/cents_text.h"
#include "screens/flujo_caja/contar_dinero_dialog.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"

namespace caja_widgets {

QAction* accionContar(QLineEdit* field, const QString& tooltip) {
    QAction* a = field->addAction(MaterialIcons::icon(QStringLiteral("calculate"), themeIconColor(), 20),
                                  QLineEdit::TrailingPosition);
    a->setToolTip(tooltip);
    a->setText(tooltip);
    // The field draws the action as a button of its own that takes no focus: make it
    // reachable by Tab and named, like any other control.
    for (QToolButton* b : field->findChildren<QToolButton*>())
        if (b->defaultAction() == a) {
            // The comparison with defaultAction() leaves the field's other buttons alone.
            // addAction creates the button, so this search has to follow it.
            b->setFocusPolicy(Qt::TabFocus);
            b->setAccessibleName(tooltip);
        }
    return a;
}

// A counted sum, in cents by the one rule.
QString totalParaCampo(double total) { return cents::twoDecimals(total); }

CampoSaldo campoSaldo(const QString& label, const QString& inicial, QWidget* form, QVBoxLayout* column) {
    auto* caption = new QLabel(label, form);
    CampoSaldo c;
    c.campo = new QLineEdit(inicial, form);
    c.campo->setAccessibleName(label);
    c.campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    caption->setBuddy(c.campo);
    c.contar = accionContar(c.campo, QStringLiteral("Contar dinero"));
    column->addWidget(caption);
    column->addWidget(c.campo);
    return c;
}

FilaAcciones filaAcciones(const QString& accion, QWidget* form, QVBoxLayout* column) {
    auto* row = new QHBoxLayout();
    FilaAcciones f;
    f.accion = new QPushButton(accion, form);
    f.volver = new QPushButton(QStringLiteral("Volver"), form);
    for (QPushButton* b : {f.accion, f.volver}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
    }
    row->addWidget(f.accion);
    row->addWidget(f.volver);
    column->addLayout(row);
    // "Volver" is already wired here, which leaves only accion to the caller. With form as
    // context, the connection ends when the form is destroyed.
    QObject::connect(f.volver, &QPushButton::clicked, form, [] { Navigator::go(QStringLiteral("/flujo-caja")); });
    return f;
}

QCoro::Task<void> contarDinero(QWidget* screen, QLineEdit* campo) {
    QPointer<QLineEdit> field(campo);
    auto dialog = ContarDineroDialog::show(screen);
    const std::optional<ContarDineroResult> r = co_await std::move(dialog);
    // The field may be destroyed while the dialog is open, which empties the QPointer. A dialog
    // that ends without a result leaves the typed text as it was.
    if (!field || !r) co_return;
    field->setText(totalParaCampo(r->total));
}

}  // namespace caja_widgets
