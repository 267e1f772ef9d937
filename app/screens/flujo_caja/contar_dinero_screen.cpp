/*
 * Shows the money count as a screen with two sources for its total, the denomination counter and a
 * typed amount. Both signal their changes to redibujar(), which asks totalUsado() which one
 * applies. The receipt and "Usar total" take their figures from resultadoActual(), so they carry
 * the same total the label shows. Nothing is stored between changes: each result is worked out
 * from the widgets at the moment it is asked for.
 */
#include "screens/flujo_caja/contar_dinero_screen.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/navigator.h"
#include "screens/flujo_caja/conteo_denominaciones.h"
#include "screens/flujo_caja/conteo_efectivo_ticket_screen.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"

ContarDineroScreen::ContarDineroScreen(AuthService& session, QWidget* parent) : QWidget(parent), session_(&session) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    auto* bar = new QHBoxLayout();
    bar->addStretch();
    bar->addWidget(makeScreenTitle(QStringLiteral("Contar dinero"), this, false));
    bar->addStretch();
    imprimir_ = new QToolButton(this);
    imprimir_->setIcon(MaterialIcons::icon(QStringLiteral("print"), palette().color(QPalette::ButtonText), 22));
    imprimir_->setToolTip(QStringLiteral("Imprimir recibo"));
    imprimir_->setAccessibleName(QStringLiteral("Imprimir recibo"));
    bar->addWidget(imprimir_);
    outer->addLayout(bar);

    auto* center = new QHBoxLayout();
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("contarDineroCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(520);
    card->setAccessibleName(QStringLiteral("Conteo"));
    // The card has the only stretch factor, so it takes the width first; past its 520 pixel
    // maximum the two side stretches share what is left and keep it centred.
    center->addStretch();
    center->addWidget(card, 1);
    center->addStretch();
    outer->addLayout(center, 1);

    auto* col = new QVBoxLayout(card);
    total_ = ConteoDenominaciones::makeTotalLabel(card);
    col->addWidget(total_);

    const QString manualLabel = QStringLiteral("Total (opcional, si lo quieres digitar)");
    auto* caption = new QLabel(manualLabel, card);
    col->addWidget(caption);
    manual_ = new QLineEdit(card);
    manual_->setAccessibleName(manualLabel);
    manual_->setPlaceholderText(manualLabel);
    manual_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    caption->setBuddy(manual_);
    // A button beside the field rather than an icon inside it: an icon in a line edit
    // takes no focus, and the keyboard could not reach it.
    limpiarManual_ = new QAction(MaterialIcons::icon(QStringLiteral("clear"), palette().color(QPalette::Text)),
                                 QStringLiteral("Limpiar total manual"), this);
    limpiarManual_->setToolTip(QStringLiteral("Limpiar total manual"));
    limpiarManualButton_ = new QToolButton(card);
    limpiarManualButton_->setDefaultAction(limpiarManual_);
    limpiarManualButton_->setAccessibleName(QStringLiteral("Limpiar total manual"));
    limpiarManualButton_->setFocusPolicy(Qt::StrongFocus);
    auto* manualRow = new QHBoxLayout();
    manualRow->addWidget(manual_, 1);
    manualRow->addWidget(limpiarManualButton_);
    col->addLayout(manualRow);

    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    col->addWidget(line);
    conteo_ = new ConteoDenominaciones(card);
    col->addWidget(conteo_, 1);

    auto* row = new QHBoxLayout();
    limpiar_ = new QPushButton(QStringLiteral("Limpiar"), card);
    volver_ = new QPushButton(QStringLiteral("Volver"), card);
    usar_ = new QPushButton(QStringLiteral("Usar total"), card);
    for (QPushButton* b : {limpiar_, volver_, usar_}) b->setAccessibleName(b->text());
    usar_->setDefault(true);
    row->addWidget(limpiar_);
    row->addStretch();
    row->addWidget(volver_);
    row->addWidget(usar_);
    col->addLayout(row);

    connect(conteo_, &ConteoDenominaciones::changed, this, [this] { redibujar(); });
    connect(manual_, &QLineEdit::textChanged, this, [this] { redibujar(); });
    // Clearing the text fires textChanged, which brings the counted total back to the label and
    // hides this button.
    connect(limpiarManual_, &QAction::triggered, manual_, &QLineEdit::clear);
    connect(imprimir_, &QToolButton::clicked, this, [this] {
        Navigator::pushScreen(
            new ConteoEfectivoTicketScreen(QStringLiteral("Recibo conteo"), resultadoActual(), *session_));
    });
    // Both sources have to be emptied: a typed total left behind would go on replacing the count,
    // and the label would not return to zero.
    connect(limpiar_, &QPushButton::clicked, this, [this] {
        conteo_->limpiar();
        manual_->clear();
    });
    connect(volver_, &QPushButton::clicked, this, [] { Navigator::back(QStringLiteral("/")); });
    connect(usar_, &QPushButton::clicked, this, [this] {
        // The signal goes out before the navigation, while the screen and its widgets still exist
        // to supply the count.
        emit usado(resultadoActual());
        Navigator::back(QStringLiteral("/"));
    });
    redibujar();
}

// A field holding only spaces counts as blank. With notes adding up to 1500, a blank field gives
// 1500 and a typed "1200" gives 1200, leaving the counter as it was.
double ContarDineroScreen::totalUsado() const {
    const QString typed = manual_->text().trimmed();
    return typed.isEmpty() ? conteo_->total() : leerDineroTexto(typed);
}

// The quantities come from the counter even when the total was typed, so the two need not agree:
// 1200 typed over a count of 1500 gives a total of 1200 with the quantities that make 1500.
ContarDineroResult ContarDineroScreen::resultadoActual() const {
    return ContarDineroResult{totalUsado(), conteo_->cantidades()};
}

void ContarDineroScreen::redibujar() {
    total_->setText(QStringLiteral("Total contado: ") + dineroSimple(totalUsado()));
    // This is the same trimmed test totalUsado() makes, so the clear button is offered exactly
    // while the typed total is in force.
    limpiarManual_->setVisible(!manual_->text().trimmed().isEmpty());
    // A tool button does not follow its default action's visibility, so it is set by hand. The
    // action's isVisible() returns the flag just set, whereas a widget's would also depend on its
    // parents being shown.
    limpiarManualButton_->setVisible(limpiarManual_->isVisible());
}

#include "moc_contar_dinero_screen.cpp"
