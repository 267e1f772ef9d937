/*
 * Draws one sale as a framed card whose colours follow its state. The constructor does all the
 * work: it lays out icon, title, customer and optional menu in a top row, then a wrapping row of
 * chips below. While building, it records the chip texts and menu keys so they can be read back
 * without searching the widgets. The card performs no action itself; picking a menu entry emits
 * that entry's key for the owner to handle.
 */
#include "screens/ventas/lista/venta_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/date_format.h"
#include "core/formatters.h"
#include "widgets/actions_menu_button.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"

namespace {
// One colour family: `c50` fills the card, `c100` draws its border and fills the icon tile, and
// `c600` colours the glyph.
struct VentaCardFamilia {
    QColor c50, c100, c600;
    QString icon;
};
// Matches the state text exactly, including case; whatever is neither "Facturada" nor "Anulada"
// gets the orange pending look.
VentaCardFamilia ventaCardFamilia(const QString& estado) {
    if (estado == QLatin1String("Facturada"))
        return {QColor(0xE8, 0xF5, 0xE9), QColor(0xC8, 0xE6, 0xC9), QColor(0x43, 0xA0, 0x47), QStringLiteral("receipt")};
    if (estado == QLatin1String("Anulada"))
        return {QColor(0xFF, 0xEB, 0xEE), QColor(0xFF, 0xCD, 0xD2), QColor(0xE5, 0x39, 0x35), QStringLiteral("cancel")};
    return {QColor(0xFF, 0xF3, 0xE0), QColor(0xFF, 0xE0, 0xB2), QColor(0xFB, 0x8C, 0x00), QStringLiteral("pending")};
}
}  // namespace

VentaCard::VentaCard(const ventas_model::Venta& v, const QList<ventas_acciones::Accion>& menu, QWidget* parent)
    : QFrame(parent) {
    const VentaCardFamilia f = ventaCardFamilia(v.estado);
    setFrameLook(this, QStringLiteral("VentaCard"), outlinedLook(12, f.c100.name(), f.c50.name()));
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* icon = new QLabel(MaterialIcons::glyph(f.icon), this);
    icon->setFont(MaterialIcons::font(26));
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px;").arg(f.c100.name(), f.c600.name()));
    top->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    // A sale without an invoice number falls back to its id, so id 42 reads "Venta #42".
    title_ = new QLabel(v.numeroFactura.isEmpty() ? QStringLiteral("Venta #") + QString::number(v.id) : v.numeroFactura, this);
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title_->setFont(bold);
    texts->addWidget(title_);
    if (v.clienteNombre && !v.clienteNombre->isEmpty()) {
        auto* cliente = new QLabel(this);
        cliente->setStyleSheet(QStringLiteral("color: #616161;"));
        // A name wider than 260 px is cut with an ellipsis, so the tooltip carries it in full.
        cliente->setText(QFontMetrics(cliente->font()).elidedText(*v.clienteNombre, Qt::ElideRight, 260));
        cliente->setToolTip(*v.clienteNombre);
        texts->addWidget(cliente);
    }
    top->addLayout(texts, 1);

    // With no actions the button is not created and `menuButton()` stays null, which callers must
    // check.
    if (!menu.isEmpty()) {
        menuButton_ = makeActionsMenuButton(this);
        QMenu* m = menuButton_->menu();
        // Each entry 48 px high.
        m->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0px 16px; }"));
        for (const auto& a : menu) {
            QAction* act = m->addAction(MaterialIcons::icon(a.icon, a.color, 20), a.text);
            keys_ << a.key;
            // The key is captured by value: `a` is a loop reference and would not outlive the
            // constructor.
            connect(act, &QAction::triggered, this, [this, key = a.key] { emit actionChosen(key); });
        }
        top->addWidget(menuButton_, 0, Qt::AlignTop);
    }
    col->addLayout(top);

    auto* chips = new QWidget(this);
    auto* flow = new FilaFluida(chips, 8, 8);
    // Keeps the plain "label: value" text in `chips_` and as the accessible name, since the label
    // itself holds markup and an icon glyph.
    auto chip = [&](const QString& iconName, const QString& label, const QString& value) {
        const QString t = label + QStringLiteral(": ") + value;
        chips_ << t;
        auto* c = new QLabel(chips);
        c->setTextFormat(Qt::RichText);
        // The text is escaped because the label renders rich text: a seller named "A<B" must show
        // as written. The three values go into one `arg` call, so a "%1" inside a name is not
        // taken as a placeholder.
        c->setText(QStringLiteral("<span style=\"font-family:'%1'; font-size:14px\">%2</span> %3")
                       .arg(MaterialIcons::family(), MaterialIcons::glyph(iconName), t.toHtmlEscaped()));
        c->setAccessibleName(t);
        c->setStyleSheet(QStringLiteral("background: palette(midlight); border-radius: 10px; padding: 2px 8px;"
                                        " font-size: 11pt; font-weight: 600;"));
        flow->addWidget(c);
    };
    // Total and state are shown for every sale; the chips after them appear only when their value
    // is present, so the positions in `chips_` vary.
    chip(QStringLiteral("attach_money"), QStringLiteral("Total"), QStringLiteral("L. ") + Formatters::formatMoney(v.total));
    chip(QStringLiteral("info"), QStringLiteral("Estado"), v.estado);
    if (v.vendedorNombre && !v.vendedorNombre->isEmpty()) chip(QStringLiteral("person"), QStringLiteral("Vendedor"), *v.vendedorNombre);
    if (v.sucursalNombre && !v.sucursalNombre->isEmpty()) chip(QStringLiteral("store"), QStringLiteral("Sucursal"), *v.sucursalNombre);
    if (v.updatedAt && v.updatedAt->isValid())
        chip(QStringLiteral("event"), QStringLiteral("Fecha"), formatDateTimeHondurasDMYHM(*v.updatedAt));
    col->addWidget(chips);
}

QString VentaCard::title() const { return title_->text(); }
QStringList VentaCard::menuKeys() const { return keys_; }

#include "moc_venta_card.cpp"
