/*
 * Builds one order's card from its JSON and paints it in the colour of its state. The constructor
 * reads the order through the cocina functions and lays out header, pills, notes, lines and button
 * once; nothing updates the card afterwards, so a changed order needs a new card. Optional parts
 * stay null when they are not shown, and the accessors allow for that. A click on the button only
 * emits avanzar, leaving the state change to whoever listens.
 */
#include "screens/ventas/cocina/cocina_orden_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "screens/ventas/cocina/cocina_orden.h"
#include "utils/display_text.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"

namespace {
// The list item's own text holds the name; the quantity travels apart under this role, so that the
// delegate can draw it in its box and lines() can join the two.
constexpr int kCantidadRole = Qt::UserRole + 1;

// A line: the quantity in a tinted square, then the name in semi-bold.
class CocinaLineaDelegate : public QStyledItemDelegate {
public:
    CocinaLineaDelegate(QColor color, QObject* parent) : QStyledItemDelegate(parent), color_(color) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        // The view shares one painter between rows, so the font, pen and hint set here are put
        // back at the end.
        p->save();
        const QRect r = opt.rect.adjusted(2, 3, -2, -3);
        // Centred on the row: for a 38 px row starting at y 0, the inset rect covers 3 to 34, its
        // centre is 18 and the box covers 3 to 32.
        const QRect box(r.left(), r.center().y() - 15, 30, 30);
        QColor tint = color_;
        tint.setAlpha(40);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawRoundedRect(box, 6, 6);
        QFont bold = opt.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(color_);
        p->drawText(box, Qt::AlignCenter, index.data(kCantidadRole).toString());
        QFont semi = opt.font;
        semi.setWeight(QFont::DemiBold);
        p->setFont(semi);
        p->setPen(opt.palette.color(QPalette::Text));
        // The 40 px leave room for the 30 px box and a gap of 10; a longer name is cut with an
        // ellipsis, measured in the font it is drawn with.
        const QRect text = r.adjusted(40, 0, 0, 0);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(semi).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        p->setPen(QColor(0xE0, 0xE0, 0xE0));
        p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        // The fixed height suits the uniform item sizes the list asks for and fits the 30 px box
        // within the 3 px insets.
        return {QStyledItemDelegate::sizeHint(opt, index).width(), 38};
    }

private:
    QColor color_;
};

QLabel* cocinaPill(QWidget* parent, const QString& icon, const QString& text) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    // The text is escaped because the label parses it as HTML, where a "<" in a name could start a
    // tag. All three values go into one arg call, which does not look for place markers in
    // inserted text, so a name containing "%1" stays as typed.
    l->setText(QStringLiteral("<span style=\"font-family:'%1'; font-size:16px\">%2</span> %3")
                   .arg(MaterialIcons::family(), MaterialIcons::glyph(icon), text.toHtmlEscaped()));
    l->setAccessibleName(text);
    l->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.7); border: 1px solid #e0e0e0;"
                                    " border-radius: 12px; padding: 2px 10px;"));
    return l;
}
}  // namespace

QString CocinaOrdenCard::buttonText(const QString& estado, bool puedeActualizar) {
    // A missing permission wins over the state, so even a delivered order gets this label.
    if (!puedeActualizar) return QStringLiteral("Sin permiso para actualizar");
    if (auto next = cocina::siguienteEstado(estado)) return QStringLiteral("Marcar como ") + *next;
    return QStringLiteral("Orden entregada");
}

CocinaOrdenCard::CocinaOrdenCard(const Json& orden, bool puedeActualizar, bool enCurso, QWidget* parent)
    : QFrame(parent) {
    const QString estado = cocina::estadoDe(orden);
    color_ = cocina::colorEstado(estado);
    const auto id = cocina::ventaId(orden);
    const auto next = cocina::siguienteEstado(estado);
    setObjectName(QStringLiteral("CocinaOrdenCard"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);

    auto* header = new QHBoxLayout();
    auto* heads = new QVBoxLayout();
    title_ = new QLabel(QStringLiteral("Orden #") + (id ? QString::number(*id) : QStringLiteral("-")), this);
    QFont big = title_->font();
    big.setBold(true);
    big.setPointSizeF(13.5);
    title_->setFont(big);
    heads->addWidget(title_);
    // The key is tested first because operator[] on a const Json needs it to exist. The null Json
    // used in its place reads as "-"; the total below is handled the same way and reads as zero.
    fecha_ = new QLabel(cocina::fmtFecha(orden.is_object() && orden.contains("fecha") ? orden["fecha"] : Json()), this);
    fecha_->setStyleSheet(QStringLiteral("color: #757575;"));
    heads->addWidget(fecha_);
    header->addLayout(heads, 1);
    badge_ = new QLabel(estado, this);
    badge_->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; border-radius: 10px;"
                                         " padding: 3px 10px;").arg(color_.name()));
    header->addWidget(badge_, 0, Qt::AlignTop);
    col->addLayout(header);

    auto* pillsBox = new QWidget(this);
    auto* flow = new FilaFluida(pillsBox, 8, 8);
    auto pill = [&](const QString& icon, const QString& text) {
        pills_ << text;
        flow->addWidget(cocinaPill(pillsBox, icon, text));
    };
    pill(QStringLiteral("person"), cocina::clienteNombre(orden));
    const QString mesa = cocina::mesaNombre(orden);
    if (!mesa.isEmpty()) pill(QStringLiteral("table_restaurant"), mesa);
    pill(QStringLiteral("payments"), cocina::fmtMoney(orden.is_object() && orden.contains("total") ? orden["total"] : Json()));
    col->addWidget(pillsBox);

    const QString n = cocina::notas(orden);
    if (!n.isEmpty()) {
        notas_ = new QLabel(this);
        notas_->setStyleSheet(QStringLiteral("color: #424242;"));
        notas_->setWordWrap(true);
        // Room for two lines of text; the tooltip carries the whole of a longer note.
        notas_->setMaximumHeight(notas_->fontMetrics().lineSpacing() * 2 + 2);
        notas_->setText(n);
        notas_->setToolTip(display_text::plainToolTip(n));
        col->addWidget(notas_);
    }

    auto* itemsTitle = new QLabel(QStringLiteral("Ítems solicitados"), this);
    QFont bold = itemsTitle->font();
    bold.setBold(true);
    itemsTitle->setFont(bold);
    col->addWidget(itemsTitle);

    const std::vector<Json> items = cocina::detalleItems(orden);
    // Exactly one of sinItems_ and lines_ gets set, and either takes the stretch, so the button
    // stays at the bottom. lines() tells the two cases apart by a null lines_.
    if (items.empty()) {
        sinItems_ = new QLabel(QStringLiteral("Sin ítems visibles"), this);
        sinItems_->setAlignment(Qt::AlignCenter);
        col->addWidget(sinItems_, 1);
    } else {
        lines_ = new QListWidget(this);
        lines_->setAccessibleName(QStringLiteral("Ítems solicitados"));
        lines_->setFrameShape(QFrame::NoFrame);
        // A view does not take ownership of its delegate, so the list is also given as the parent.
        lines_->setItemDelegate(new CocinaLineaDelegate(color_, lines_));
        lines_->setUniformItemSizes(true);
        lines_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
        lines_->setSelectionMode(QAbstractItemView::NoSelection);
        lines_->setFocusPolicy(Qt::NoFocus);
        for (const Json& l : items) {
            auto* it = new QListWidgetItem(cocina::nombreDetalle(l), lines_);
            it->setData(kCantidadRole, QString::number(cocina::cantidadDetalle(l)));
        }
        col->addWidget(lines_, 1);
    }

    button_ = new QPushButton(buttonText(estado, puedeActualizar), this);
    button_->setAccessibleName(button_->text());
    const QString iconName = enCurso ? QStringLiteral("autorenew") : (next ? QStringLiteral("arrow_forward") : QStringLiteral("check_circle"));
    button_->setIcon(MaterialIcons::icon(iconName, Qt::white, 18));
    // Clickable only with the permission, a next state and no update under way: "Entregado" has no
    // next state, and enCurso keeps a second click from sending the same step while the first one
    // runs.
    button_->setEnabled(puedeActualizar && next.has_value() && !enCurso);
    button_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; padding: 8px; }"
                                          " QPushButton:disabled { background: %2; color: #f5f5f5; }")
                               .arg(color_.name(), color_.lighter(140).name()));
    connect(button_, &QPushButton::clicked, this, &CocinaOrdenCard::avanzar);
    col->addWidget(button_);
}

QString CocinaOrdenCard::title() const { return title_->text(); }
QString CocinaOrdenCard::fecha() const { return fecha_->text(); }
QString CocinaOrdenCard::badge() const { return badge_->text(); }
QString CocinaOrdenCard::notas() const { return notas_ ? notas_->text() : QString(); }

QStringList CocinaOrdenCard::lines() const {
    if (!lines_) return {QStringLiteral("Sin ítems visibles")};
    QStringList out;
    for (int i = 0; i < lines_->count(); ++i)
        out << lines_->item(i)->data(kCantidadRole).toString() + QStringLiteral(" × ") + lines_->item(i)->text();
    return out;
}

void CocinaOrdenCard::paintEvent(QPaintEvent*) {
    // The state colour fades into the card colour from the top-left corner.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = color_;
    tint.setAlpha(46);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, tint);
    g.setColorAt(1, palette().color(QPalette::Base));
    QPainterPath path;
    // The outline is inset by 1 px so that the 1.5 px pen, half of it outside the path, is not
    // clipped at the edge.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    // An opaque base goes under the gradient, whose first colour is mostly transparent (46 of
    // 255); without it the parent would show through.
    p.fillPath(path, palette().color(QPalette::Base));
    p.fillPath(path, g);
    QPen pen(color_);
    pen.setWidthF(1.5);
    p.setPen(pen);
    p.drawPath(path);
}

#include "moc_cocina_orden_card.cpp"
