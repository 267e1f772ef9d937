/*
 * Builds the whole card once in the constructor; afterwards only texts, visibility, font sizes and
 * the direction of the outer layout change. The owner sends data through `mostrar` and measures
 * through `setSizes`, in either order, since neither reads what the other wrote. Both `setSizes`
 * and a resize end in `arrange`, which decides from the padding and the current width whether the
 * panel stands beside the main column or below it. Clicks on the social buttons and on the logout
 * button leave as signals, so the card itself opens no page and ends no session.
 */
#include "screens/inicio/inicio_hero.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"

namespace {

QLabel* heroPill(const QString& text, QWidget* parent) {
    auto* pill = new QLabel(text, parent);
    pill->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.18); color: white; border-radius: 12px;"
                                       " padding: 4px 12px; font-weight: bold;"));
    return pill;
}

// The networks' own marks: the icon font has Facebook's; the others are drawn as the
// letter mark or the nearest symbol in the brand colour.
QIcon heroSocialIcon(const QString& name) {
    // Names are compared exactly, and one that matches none of the three branches gets the drawn
    // "in" mark. Another network therefore needs a branch of its own here.
    if (name == QLatin1String("Facebook")) return MaterialIcons::icon(QStringLiteral("facebook"), QColor(0x18, 0x77, 0xF2), 26);
    if (name == QLatin1String("Instagram"))
        return MaterialIcons::icon(QStringLiteral("photo_camera"), QColor(0xE4, 0x40, 0x5F), 26);
    if (name == QLatin1String("YouTube"))
        return MaterialIcons::icon(QStringLiteral("smart_display"), QColor(0xFF, 0x00, 0x00), 26);
    // Drawn at double size: 52 device pixels at a ratio of 2 show as 26 logical ones, the size of
    // the font icons above and of the buttons' icon size.
    QPixmap pix(52, 52);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(4, 4, 44, 44), 8, 8);
    p.fillPath(path, QColor(0x0A, 0x66, 0xC2));
    QFont f;
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text box starts 2 pixels above the square's, which lifts the letters slightly from its
    // exact centre.
    p.drawText(QRectF(4, 2, 44, 44), Qt::AlignCenter, QStringLiteral("in"));
    // The painter has to let go of the pixmap before it is copied into the icon. The ratio is set
    // only after the drawing, so the coordinates above count device pixels; set earlier, they
    // would be doubled and run off the pixmap.
    p.end();
    pix.setDevicePixelRatio(2);
    return QIcon(pix);
}

// Changes size and weight and keeps the label's family. It works beside the labels' style sheets
// because those set only a colour, not a font.
void heroFontSize(QLabel* label, int pixelSize, bool bold) {
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
}

}  // namespace

InicioHeroCard::InicioHeroCard(QList<Social> socials, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("inicioHero"));
    body_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    body_->setSpacing(18);

    main_ = new QWidget(this);
    auto* col = new QVBoxLayout(main_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* pillRow = new QHBoxLayout;
    pillRow->setSpacing(8);
    mainPill_ = heroPill(QString(), main_);
    kitchenPill_ = heroPill(QStringLiteral("Restaurante con Cocina activa"), main_);
    pillRow->addWidget(mainPill_);
    pillRow->addWidget(kitchenPill_);
    pillRow->addStretch(1);
    col->addLayout(pillRow);
    greeting_ = new QLabel(main_);
    greeting_->setWordWrap(true);
    greeting_->setStyleSheet(QStringLiteral("color: white;"));
    col->addWidget(greeting_);
    welcome_ = new QLabel(main_);
    welcome_->setWordWrap(true);
    welcome_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.92);"));
    col->addWidget(welcome_);
    // Takes up the spare height when the panel is the taller of the two, so the texts stay
    // together at the top.
    col->addStretch(1);
    body_->addWidget(main_, 7);

    panel_ = makeStyledFrame(this, QStringLiteral("inicioContexto"),
                             QStringLiteral("background: rgba(255,255,255,0.14); border-radius: 18px;"));
    auto* pcol = new QVBoxLayout(panel_);
    pcol->setContentsMargins(16, 16, 16, 16);
    pcol->setSpacing(10);
    panelTitle_ = new QLabel(QStringLiteral("Contexto actual"), panel_);
    panelTitle_->setStyleSheet(QStringLiteral("color: white;"));
    heroFontSize(panelTitle_, 16, true);
    pcol->addWidget(panelTitle_);
    // Value and caption start empty; `mostrar` later hands over the complete metric.
    cajaCard_ = new InicioMetricCard({QStringLiteral("Caja"), {}, {}, QColor(0x00, 0x96, 0x88)}, true, panel_);
    periodoCard_ =
        new InicioMetricCard({QStringLiteral("Periodo dashboard"), {}, {}, QColor(0x7E, 0x57, 0xC2)}, true, panel_);
    pcol->addWidget(cajaCard_);
    pcol->addWidget(periodoCard_);
    socialTitle_ = new QLabel(QStringLiteral("Síguenos"), panel_);
    socialTitle_->setStyleSheet(QStringLiteral("color: white;"));
    heroFontSize(socialTitle_, 14, true);
    pcol->addWidget(socialTitle_);
    auto* socialRow = new QHBoxLayout;
    socialRow->setSpacing(8);
    for (const Social& s : socials) {
        auto* b = new QToolButton(panel_);
        b->setIcon(heroSocialIcon(s.name));
        b->setIconSize(QSize(26, 26));
        // A fixed square of 44 with a corner radius of 22 in the style sheet gives a round button.
        b->setFixedSize(44, 44);
        b->setToolTip(s.name);
        b->setAccessibleName(s.name);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setStyleSheet(QStringLiteral("QToolButton { background: white; border-radius: 22px; border: none; }"
                                        "QToolButton:focus { border: 2px solid #FFD54F; }"));
        // Copied for the lambda: `s` refers into the constructor's parameter, which is gone by the
        // time a button is clicked.
        const QString url = s.url;
        connect(b, &QToolButton::clicked, this, [this, url] { emit socialPressed(url); });
        socialButtons_ << b;
        socialRow->addWidget(b);
    }
    socialRow->addStretch(1);
    pcol->addLayout(socialRow);
    logout_ = new QPushButton(MaterialIcons::icon(QStringLiteral("logout"), QColor(0xC6, 0x28, 0x28), 18),
                              QStringLiteral("Cerrar sesión"), panel_);
    logout_->setAccessibleName(logout_->text());
    logout_->setAutoDefault(false);
    logout_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #C62828; border-radius: 10px;"
                                          " padding: 8px; font-weight: bold; border: none; }"
                                          "QPushButton:focus { border: 2px solid #FFD54F; }"));
    pcol->addWidget(logout_);
    connect(logout_, &QPushButton::clicked, this, &InicioHeroCard::logoutPressed);
    body_->addWidget(panel_, 4);
    // Has to come last, because it reaches the layout, both labels and, through `arrange`, the two
    // columns. The wide measures hold until the owner sets others.
    setSizes(inicio_layout::sizesFor(inicio_layout::WidthClass::Wide));
}

void InicioHeroCard::setSizes(const inicio_layout::Sizes& sizes) {
    // Stored before `arrange` runs, which subtracts it from the width: a new padding alone can
    // change the arrangement.
    padding_ = sizes.heroPadding;
    body_->setContentsMargins(padding_, padding_, padding_, padding_);
    heroFontSize(greeting_, sizes.greeting, true);
    heroFontSize(welcome_, sizes.welcome, false);
    arrange();
}

void InicioHeroCard::mostrar(const Vista& vista) {
    mainPill_->setText(vista.admin ? QStringLiteral("Dashboard Operativo") : QStringLiteral("Bienvenido a VOK"));
    kitchenPill_->setVisible(vista.cocina);
    greeting_->setText(QStringLiteral("Hola, ") + vista.userName);
    welcome_->setText(vista.admin
                          ? QStringLiteral("Un inicio pensado para móvil y escritorio: accesos rápidos, caja, cocina y "
                                           "métricas sin ruido visual.")
                          : QStringLiteral("Aquí tienes tu mensaje de bienvenida y los accesos rápidos para entrar "
                                           "directo a las tareas habilitadas para tu cuenta."));
    // The social buttons and "Cerrar sesión" are children of the panel, so they disappear with it
    // for anyone who is not an administrator. The layout skips a hidden panel and the main column
    // gets the full width.
    panel_->setVisible(vista.admin);
    cajaCard_->setMetric(vista.caja);
    periodoCard_->setMetric(vista.periodo);
}

void InicioHeroCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    arrange();
}

void InicioHeroCard::arrange() {
    // Both paddings come off first: with a padding of 28 the columns stand side by side from a
    // card width of 916 (916 - 56 = 860), with 20 from 900.
    const bool side = width() - 2 * padding_ >= inicio_layout::kHeroSideBySide;
    // Most resizes change nothing here, and returning early spares the layout a needless new pass.
    if (side == sideBySide_ && body_->direction() == (side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
    sideBySide_ = side;
    body_->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The 7 to 4 proportion is meant for widths. In a column the same factors would share out the
    // height, so they drop to 0 when the card leaves the side-by-side form.
    body_->setStretchFactor(main_, side ? 7 : 0);
    body_->setStretchFactor(panel_, side ? 4 : 0);
}

// Fills only the rounded shape, so the parent shows through at the corners. The theme is read at
// each paint, hence a new primary colour appears with the next repaint without being stored here.
void InicioHeroCard::paintEvent(QPaintEvent*) {
    const ThemeColors& theme = currentThemeColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 26, 26);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, theme.primary.darker(115));
    g.setColorAt(1, theme.primary.lighter(125));
    p.fillPath(path, g);
}
