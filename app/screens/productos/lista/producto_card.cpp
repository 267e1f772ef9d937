/*
 * Builds a product card once, in the constructor; the row is not kept, so a changed product needs
 * a new card. The texts and stock colours come from productos_display, while the card arranges
 * them: symbol, texts and menu button in a top row, and below it the chips in a ChipFlow that
 * wraps them to the width at hand. A chosen menu entry leaves as the actionChosen signal, carrying
 * the entry's name.
 */
#include "screens/productos/lista/producto_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/formatters.h"
#include "utils/display_text.h"
#include "widgets/actions_menu_button.h"
#include "widgets/styled_frame.h"

namespace pd = productos_display;

namespace {
// A wrapping row of chips; a plain flow keeps the card light.
class ChipFlow : public QWidget {
public:
    explicit ChipFlow(QWidget* parent) : QWidget(parent) {}
    // The chip is only recorded here and gets its place at the next resize, so chips are added
    // before the flow is first laid out.
    void add(QLabel* chip) {
        chip->setParent(this);
        chips_ << chip;
    }
    QSize sizeHint() const override { return {300, heightFor(300)}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return heightFor(w); }

protected:
    void resizeEvent(QResizeEvent*) override { heightFor(width(), true); }

private:
    // Walks the chips left to right and returns the height needed for width w; only with apply
    // does it move them, so measuring and placing cannot disagree. With w = 300 and chips 120, 100
    // and 90 wide, all 24 high, the third would end at 232 + 90 = 322, so it starts a second row
    // at y = 30 and the result is 54.
    int heightFor(int w, bool apply = false) const {
        int x = 0, y = 0, line = 0;
        for (QLabel* c : chips_) {
            const QSize s = c->sizeHint();
            // The x > 0 test keeps a chip wider than the whole row from leaving an empty line
            // before it; its width is cut to w instead.
            if (x > 0 && x + s.width() > w) {
                x = 0;
                y += line + 6;
                line = 0;
            }
            if (apply) c->setGeometry(x, y, qMin(s.width(), w), s.height());
            x += s.width() + 6;
            line = qMax(line, s.height());
        }
        return y + line;
    }
    QList<QLabel*> chips_;
};
}  // namespace

ProductoCard::ProductoCard(const Json& row, bool totalizar, bool consultaGlobal,
                           const QList<QPair<QString, bool>>& menu, QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameLook(this, QStringLiteral("ProductoCard"),
                 outlinedLook(10, QStringLiteral("#e0e0e0"), QStringLiteral("palette(base)")));
    stock_ = pd::cardStock(row, totalizar);
    const QString tipo = pd::text(row, "tipo");

    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* symbol = new QLabel(tipo == QLatin1String("Servicio") ? QStringLiteral("🛠") : QStringLiteral("📦"), this);
    symbol->setObjectName(QStringLiteral("StockSymbol"));
    symbol->setFixedSize(48, 48);
    symbol->setAlignment(Qt::AlignCenter);
    // HexArgb keeps the background's transparency in the style sheet: the green state becomes
    // "#2843a047", where plain name() would drop the alpha and paint it solid.
    symbol->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; font-size: 22px;")
                              .arg(stock_.background.name(QColor::HexArgb), stock_.tint.name()));
    top->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    title_ = new QLabel(pd::limitChars(pd::text(row, "nombre"), 60), this);
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    // Caps the wrapped name at two lines of the bold font, so the height has to be taken after the
    // font is made bold.
    title_->setMaximumHeight(QFontMetrics(bold).lineSpacing() * 2 + 2);
    texts->addWidget(title_);
    const QString descripcion = pd::text(row, "descripcion").trimmed();
    if (!descripcion.isEmpty()) {
        auto* d = new QLabel(this);
        d->setStyleSheet(QStringLiteral("color: #757575;"));
        QFont small = d->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        d->setFont(small);
        // Elided with the reduced font's metrics, as the larger font would cut the text too early;
        // the tooltip keeps the full description.
        d->setText(QFontMetrics(small).elidedText(descripcion, Qt::ElideRight, 260));
        d->setToolTip(display_text::plainToolTip(descripcion));
        texts->addWidget(d);
    }
    top->addLayout(texts, 1);

    // With no entries the button is not created and menuButton() returns null.
    if (!menu.isEmpty()) {
        menuButton_ = makeActionsMenuButton(this);
        for (const auto& [name, enabled] : menu) {
            QAction* a = menuButton_->menu()->addAction(name);
            a->setEnabled(enabled);
            // The init capture copies the name, because the binding refers to an entry of the
            // caller's list, which may be gone when the action fires.
            connect(a, &QAction::triggered, this, [this, name = name] { emit actionChosen(name); });
        }
        top->addWidget(menuButton_, 0, Qt::AlignTop);
    }
    col->addLayout(top);

    auto* flow = new ChipFlow(this);
    // Records each text in chips_ along with its label, so chipTexts() matches what is shown, in
    // the same order.
    auto chip = [&](const QString& label, const QString& value) {
        const QString t = chipText(label, value);
        chips_ << t;
        auto* c = new QLabel(t);
        c->setStyleSheet(QStringLiteral("background: #f1f3f4; border-radius: 10px; padding: 2px 8px;"));
        flow->add(c);
    };
    // The contains test is needed because reading a missing key of a const object with [] is
    // undefined; a null value goes to the formatter instead.
    chip(QStringLiteral("Precio"), QStringLiteral("L. ") + Formatters::formatMoney(row.is_object() && row.contains("precio") ? row["precio"] : Json()));
    chip(QStringLiteral("Costo"),
         QStringLiteral("L. ") + Formatters::formatMoney(row.is_object() && row.contains("precio_compra") ? row["precio_compra"] : Json()));
    chip(totalizar ? QStringLiteral("Stock total") : QStringLiteral("Stock"), stock_.text);
    if (consultaGlobal) chip(QStringLiteral("Sucursales"), pd::stockBranchSummary(row));
    const QString categoria = pd::nombreDe(row, "categorias");
    if (!categoria.isEmpty()) chip(QStringLiteral("Categoría"), categoria);
    const QString marca = pd::marcaNombre(row);
    if (!marca.isEmpty()) chip(QStringLiteral("Marca"), marca);
    const QString impuesto = pd::nombreDe(row, "impuestos");
    if (!impuesto.isEmpty()) chip(QStringLiteral("Impuesto"), impuesto);
    col->addWidget(flow);
}

// Gives the shortened name as displayed, not the full one from the row.
QString ProductoCard::title() const { return title_->text(); }

#include "moc_producto_card.cpp"
