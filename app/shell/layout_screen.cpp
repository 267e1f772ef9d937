/*
 * Builds the frame around a page: an app bar on top, the page in a scroll area below it, and a
 * drawer that slides over both above a dimming layer. The constructor creates these widgets first
 * and then connects them to the theme and the company record, whose signals drive later refreshes.
 * Drawer content is built on demand through ensureDrawerContent, which compares a key of what
 * would be shown with the last one built and rebuilds only when they differ. Opening, closing,
 * placement and the end of the slide all consult drawerOpen_. Navigation goes through navigate(),
 * which logging out reaches only after waiting for the session.
 */
#include "shell/layout_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app_services.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/empresa_actual.h"
#include "core/http_client.h"
#include "services/ntfy_notification_service.h"
#include "theme_notifier.h"
#include "core/app_paths.h"
#include "core/navigator.h"
#include "utils/theme_style.h"
#include "widgets/accessible_names.h"
#include "shell/animated_title.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"
#include "shell/notification_bell.h"
#include "models/empresas_model.h"
#include "models/json_readers.h"

namespace {

// The widest the drawer gets; placeDrawer narrows it in a small window. showLogo also derives the
// logo's width from it, less the header's two side margins of 16.
constexpr int kDrawerWidth = 304;
// The logo label keeps this height whatever it holds, so the header does not jump when the
// company's picture replaces the bundled one.
constexpr int kLogoHeight = 100;
// The opacity of the light plate behind the app bar's title; the title paints the same
// blend under its text.
constexpr int kTitlePlateAlpha = 235;

// The header's band: the brand gradient, left to right.
class DrawerHeader : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        const QList<QColor> stops = {QColor(0x4B, 0x00, 0x82), QColor(0xC2, 0x3F, 0xFB), QColor(0xD9, 0xAD, 0xF8),
                                     QColor(0xC2, 0x3F, 0xFB), QColor(0x4B, 0x00, 0x82)};
        // Spaces the stops evenly: with five colours, i / 4 gives 0, 0.25, 0.5, 0.75 and 1. The
        // divisor is the count less one, so the list needs at least two colours.
        for (int i = 0; i < stops.size(); ++i) g.setColorAt(double(i) / (stops.size() - 1), stops[i]);
        p.fillRect(rect(), g);
    }
};

// Clicks on the dimmed page close the drawer.
class Scrim : public QWidget {
public:
    explicit Scrim(QWidget* parent, std::function<void()> onClick) : QWidget(parent), onClick_(std::move(onClick)) {}

protected:
    // Alpha 110 of 255 is about 43 % black, so the page stays recognisable underneath.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 110));
    }
    // Acts on the press, not the release. The base handler is not called because it would ignore
    // the event and let it travel on to the parent.
    void mousePressEvent(QMouseEvent*) override {
        if (onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
};

// The button shows only an icon, so the tip doubles as the name assistive tools read. The icon is
// drawn in the bar colour the theme has at the time of the call.
QToolButton* barButton(const QString& icon, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(MaterialIcons::icon(icon, currentThemeColors().onAppBar, 24));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(40, 40);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    // Lets a click give the button focus as well as the Tab key.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}  // namespace

// The bar and the drawer must exist before the connections at the end, since the handlers reach
// into the title, the buttons and the drawer. The page widget is handed to the scroll area, which
// owns it from then on.
LayoutScreen::LayoutScreen(AuthService& session, QWidget* body, const QString& location, QWidget* parent)
    : QWidget(parent), session_(session), location_(location), body_(body) {
    setObjectName(QStringLiteral("layoutScreen"));
    ensureAppFonts();
    accessible_names::install();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildAppBar(column);
    if (!body_) body_ = new QWidget;
    // The page sits in a scroll area: content wider or taller than the window scrolls
    // inside the page instead of growing the window past the screen.
    pageScroll_ = new QScrollArea(this);
    pageScroll_->setObjectName(QStringLiteral("pageScroll"));
    pageScroll_->setWidgetResizable(true);
    pageScroll_->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the Tab order, so focus moves straight to the page's own
    // controls.
    pageScroll_->setFocusPolicy(Qt::NoFocus);
    pageScroll_->viewport()->setAutoFillBackground(false);
    pageScroll_->setWidget(body_);
    column->addWidget(pageScroll_, 1);
    buildDrawer();

    // Without a notifier the shell simply keeps its colours. An open drawer is renewed at once; a
    // closed one catches up at its next opening, because the content key includes dark or light.
    if (ThemeNotifier* theme = AppServices::instance().theme)
        connect(theme, &ThemeNotifier::changed, this, [this] {
            refreshThemeButton();
            refreshTitleBackdrop();
            if (drawerOpen_) ensureDrawerContent();
        });

    // The run's copy of the company: a shell built after it arrived paints complete at
    // once; one built before fills in when it comes.
    empresa_ = &EmpresaActual::of(session_);
    // The fields are refreshed before the signal goes out, so a listener finds the new company in
    // place. A change that leaves no record still updates the bar but emits nothing.
    connect(empresa_, &EmpresaActual::empresaChanged, this, [this] {
        applyEmpresa();
        if (state_.empresa) emit empresaLoaded();
    });
    // The picture has a signal of its own, so the record does not have to wait for the image.
    connect(empresa_, &EmpresaActual::logoChanged, this, [this] {
        applyLogo();
        emit logoChanged();
    });
    // Applies a record that is already there without emitting empresaLoaded, as nobody can have
    // connected to this object yet. The bar is refreshed again because buildAppBar did so before
    // state_.empresa was filled.
    if (empresa_->empresa()) {
        state_.empresa = empresa_->empresa();
        state_.logoUrl = empresa_->logoUrl();
        applyLogo();
        refreshAppBar();
    } else {
        // Asked for only after the connections above are made, so an immediate answer would not be
        // missed.
        empresa_->ensureLoaded();
    }
}

LayoutScreen::~LayoutScreen() = default;

// ---------------------------------------------------------------------------
// Company record

Json LayoutScreen::normalizeEmpresaData(const Json& reply) {
    // A reply that is not an object, such as null or a list, becomes an empty object, so later key
    // lookups find nothing instead of meeting the wrong type.
    return reply.is_object() ? empresas_model::unwrapEmpresa(reply) : Json::object();
}

// Accepts a real JSON boolean or a text form of one: " TRUE " is lowercased and trimmed to "true"
// and counts as set. A missing record, a missing key and other text such as "yes" all give false.
bool LayoutScreen::empresaBool(const std::optional<Json>& empresa, const std::string& key) {
    if (!empresa || !empresa->is_object()) return false;
    auto it = empresa->find(key);
    if (it == empresa->end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    const QString t = json_readers::textOrEmpty(*it).toLower().trimmed();
    return t == QLatin1String("1") || t == QLatin1String("true");
}

// Without a record the answer is false and the model is not asked.
bool LayoutScreen::esRestaurante(const std::optional<Json>& empresa) {
    return empresa && empresas_model::esRestaurante(*empresa);
}

// Gives nothing, rather than the bare folder address, when the record is not an object or the name
// is missing or blank. The name is trimmed and then appended, so " a.png " ends as
// /imagenes/a.png. baseUrl should come without a trailing slash, or the address contains two.
std::optional<QString> LayoutScreen::logoAddress(const Json& empresa, const QString& baseUrl) {
    if (!empresa.is_object()) return std::nullopt;
    auto it = empresa.find("logo");
    const QString logo = it == empresa.end() ? QString() : json_readers::textOrEmpty(*it).trimmed();
    if (logo.isEmpty()) return std::nullopt;
    return baseUrl + QStringLiteral("/imagenes/") + logo;
}

// A new company can change which menu rows pass, so an open drawer is checked straight away; a
// closed one is checked when it opens.
void LayoutScreen::applyEmpresa() {
    state_.empresa = empresa_ ? empresa_->empresa() : std::nullopt;
    state_.logoUrl = empresa_ ? empresa_->logoUrl() : std::nullopt;
    refreshAppBar();
    if (drawerOpen_) ensureDrawerContent();
}

// Works whether or not the drawer has been built: the picture is kept in logo_, and a label
// created later receives it when rebuildDrawerContent calls showLogo. A null image clears it and
// brings the fallback back.
void LayoutScreen::applyLogo() {
    const QImage image = empresa_ ? empresa_->logo() : QImage();
    logoLoaded_ = !image.isNull();
    logo_ = logoLoaded_ ? QPixmap::fromImage(image) : QPixmap();
    showLogo();
}

// ---------------------------------------------------------------------------
// App bar

bool LayoutScreen::can(const QString& key) const { return session_.hasPermission(key); }

// Widgets go in from left to right, and the stretch after the title pushes the bell and the
// remaining buttons to the right edge. The two refreshes at the end need all the buttons to exist.
void LayoutScreen::buildAppBar(QVBoxLayout* column) {
    appBar_ = new QWidget(this);
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setAttribute(Qt::WA_StyledBackground);
    // The theme's toolbar height: the 40 px bar buttons fill it.
    appBar_->setFixedHeight(40);
    auto* row = new QHBoxLayout(appBar_);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(4);

    menuButton_ = barButton(QStringLiteral("menu"), QStringLiteral("Abrir menú de navegación"), appBar_);
    // Decided by drawerOpen_ and not by visibility: closeDrawer puts focus on this button, so
    // pressing it from the keyboard during the closing slide opens the drawer again.
    connect(menuButton_, &QToolButton::clicked, this, [this] { drawerOpen_ ? closeDrawer() : openDrawer(); });
    row->addWidget(menuButton_);
    row->addSpacing(6);

    // The gradient title is dark at its ends; a light plate keeps it readable on the bar.
    QFrame* plate = makeStyledFrame(
        appBar_, QStringLiteral("titlePlate"),
        QStringLiteral("background-color: rgba(255, 255, 255, %1); border-radius: 12px;").arg(kTitlePlateAlpha));
    auto* plateRow = new QHBoxLayout(plate);
    plateRow->setContentsMargins(12, 3, 12, 3);
    title_ = new AnimatedGradientTitle(QStringLiteral("VOK"), plate);
    plateRow->addWidget(title_);
    refreshTitleBackdrop();
    row->addWidget(plate, 0, Qt::AlignVCenter);
    row->addStretch(1);

    bell_ = new NotificationBell(AppServices::instance().notifications, appBar_);
    row->addWidget(bell_);
    posButton_ = barButton(QStringLiteral("point_of_sale"), QStringLiteral("Ir al POS"), appBar_);
    connect(posButton_, &QToolButton::clicked, this, [this] { navigate(QStringLiteral("/ventas/pos")); });
    row->addWidget(posButton_);
    quickSaleButton_ = barButton(QStringLiteral("bolt"), QStringLiteral("Venta rápida"), appBar_);
    connect(quickSaleButton_, &QToolButton::clicked, this, [this] { navigate(QStringLiteral("/ventas/rapida")); });
    row->addWidget(quickSaleButton_);
    themeButton_ = barButton(QStringLiteral("dark_mode"), QStringLiteral("Cambiar tema"), appBar_);
    // Looks the notifier up at the click, so without one nothing happens. The icon is not touched
    // here; it follows through the notifier's changed signal.
    connect(themeButton_, &QToolButton::clicked, this, [] {
        if (ThemeNotifier* theme = AppServices::instance().theme) theme->toggleTheme();
    });
    row->addWidget(themeButton_);
    column->addWidget(appBar_);
    refreshAppBar();
    refreshThemeButton();
}

// Has to run again whenever the bar colour changes, since the title paints this colour behind its
// own text and an outdated one would show as a box on the plate.
void LayoutScreen::refreshTitleBackdrop() {
    // The plate's translucent white over the bar's flat brand colour, as the painter blends it.
    const QColor bar = currentThemeColors().appBar;
    // Adding 127 before the division rounds to the nearest integer. A bar channel of 75 gives (255
    // × 235 + 75 × 20 + 127) / 255 = 241, where plain truncation would give 240. The result cannot
    // exceed 255.
    const auto over = [](int plate, int under) {
        return (plate * kTitlePlateAlpha + under * (255 - kTitlePlateAlpha) + 127) / 255;
    };
    title_->setBackdrop(QColor(over(255, bar.red()), over(255, bar.green()), over(255, bar.blue())));
}

// Quick sale needs ventas.crear as well as quickSaleEnabled(), so it never appears without the POS
// button.
void LayoutScreen::refreshAppBar() {
    const bool sells = can(QStringLiteral("ventas.crear"));
    posButton_->setVisible(sells);
    quickSaleButton_->setVisible(sells && quickSaleEnabled());
}

// No notifier counts as light, which leaves the moon on the button.
void LayoutScreen::refreshThemeButton() {
    ThemeNotifier* theme = AppServices::instance().theme;
    const bool dark = theme && theme->isDark();
    // A sun while dark (go light), a moon while light (go dark).
    themeButton_->setIcon(MaterialIcons::icon(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"),
                                              currentThemeColors().onAppBar, 24));
    // Keeps the name of the icon readable from the widget, since a QIcon does not tell which glyph
    // it was drawn from.
    themeButton_->setProperty("iconName", dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
}

void LayoutScreen::navigate(const QString& target) {
    Navigator::go(target);
}

// ---------------------------------------------------------------------------
// Drawer

void LayoutScreen::buildDrawer() {
    scrim_ = new Scrim(this, [this] { closeDrawer(); });
    scrim_->hide();
    drawer_ = new QFrame(this);
    drawer_->setObjectName(QStringLiteral("drawer"));
    drawer_->setAttribute(Qt::WA_StyledBackground);
    drawer_->hide();
    auto* col = new QVBoxLayout(drawer_);
    col->setContentsMargins(0, 0, 0, 0);
    drawerScroll_ = new QScrollArea(drawer_);
    drawerScroll_->setObjectName(QStringLiteral("drawerScroll"));
    drawerScroll_->setWidgetResizable(true);
    drawerScroll_->setFrameShape(QFrame::NoFrame);
    drawerScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    col->addWidget(drawerScroll_);
    // One animation serves both directions; openDrawer and closeDrawer set its end points before
    // each start. While it runs it owns the drawer's position.
    slide_ = new QPropertyAnimation(drawer_, "pos", this);
    slide_->setDuration(220);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    // The drawer can be hidden only once it has slid out. The signal also comes at the end of an
    // opening slide, hence the check. stop() does not emit it, so an interrupted slide hides
    // nothing.
    connect(slide_, &QPropertyAnimation::finished, this, [this] {
        if (!drawerOpen_) {
            drawer_->hide();
            scrim_->hide();
        }
    });
    drawer_->installEventFilter(this);
}

// Lists what decides the content: theme, user name, and the visible targets in order. Section
// titles carry a leading "[" to set them apart from targets, so a row moving to another section
// changes the key too. Labels and icons are left out because the table fixes them for each row.
// Anything new that alters the content must be added here, or the drawer keeps showing the old
// one.
QStringList LayoutScreen::drawerContentKey() const {
    QStringList key;
    key << (currentThemeColors().dark ? QStringLiteral("dark") : QStringLiteral("light"));
    key << (session_.user() ? session_.user()->nombre : QString());
    const DrawerMenu::VisibleMenu menu = visibleMenu();
    for (const DrawerMenu::Entry& e : menu.top) key << e.target;
    for (const DrawerMenu::VisibleSection& s : menu.sections) {
        key << QLatin1Char('[') + s.title;
        for (const DrawerMenu::Entry& e : s.entries) key << e.target;
    }
    return key;
}

void LayoutScreen::ensureDrawerContent() {
    QStringList key = drawerContentKey();
    // Equal content is kept as it is, along with its opened groups and scroll position. The widget
    // test forces the first build.
    if (drawerScroll_->widget() && key == drawerKey_) return;
    drawerKey_ = std::move(key);
    rebuildDrawerContent();
}

// The label exists only as part of the content, so that is built first. The next rebuild deletes
// it; ask again instead of keeping the pointer.
QLabel* LayoutScreen::userLabel() {
    ensureDrawerContent();
    return userLabel_;
}

QLabel* LayoutScreen::logoLabel() {
    ensureDrawerContent();
    return logoLabel_;
}

// Starts from nothing, so groups the user had opened close again, except the one holding the
// current page. It is reached through ensureDrawerContent, which records the matching key first.
void LayoutScreen::rebuildDrawerContent() {
    ++drawerBuilds_;
    const ThemeColors& c = currentThemeColors();
    // takeWidget gives ownership back to the caller. Deleting later lets a handler of the old
    // content that is still running finish first. The label pointers are cleared below so that
    // showLogo cannot write to the outgoing labels.
    QPointer<QWidget> old = drawerScroll_->takeWidget();
    if (old) old->deleteLater();
    logoLabel_ = nullptr;
    userLabel_ = nullptr;

    // The [current="true"] rule matches the dynamic property that entryButton sets. The arguments
    // fill %1 to %7 by position, and a repeated placeholder such as %4 gets the same colour
    // everywhere.
    drawer_->setStyleSheet(
        QStringLiteral(
            "QFrame#drawer { background-color: %1; border-right: 1px solid %2; }\n"
            "QScrollArea#drawerScroll, QWidget#drawerContent { background-color: %1; }\n"
            "QPushButton#drawerEntry, QPushButton#drawerSection { text-align: left; border: none; border-radius: 22px;"
            " padding: 10px 14px; background: transparent; color: %3; font-weight: 500; font-size: 14px; }\n"
            "QPushButton#drawerSection { font-weight: 600; }\n"
            "QPushButton#drawerEntry:hover, QPushButton#drawerSection:hover { background-color: %4; }\n"
            "QPushButton#drawerEntry:focus, QPushButton#drawerSection:focus { background-color: %4; color: %5; }\n"
            "QPushButton#drawerEntry[current=\"true\"] { background-color: %6; color: %7; font-weight: 600; }\n"
            "QLabel#drawerFooter { color: #8E8A96; font-size: 11px; }\n"
            "QFrame#drawerDivider { background-color: %2; max-height: 1px; min-height: 1px; border: none; }\n")
            .arg(cssColor(c.surface), cssColor(c.outline), cssColor(c.text), cssColor(c.surfaceVariant),
                 cssColor(c.accent), cssColor(c.primaryContainer), cssColor(c.onPrimaryContainer)));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("drawerContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(2);

    // Header: the logo over the user line, on the brand gradient.
    auto* header = new DrawerHeader(content);
    header->setObjectName(QStringLiteral("drawerHeader"));
    auto* hcol = new QVBoxLayout(header);
    hcol->setContentsMargins(16, 22, 16, 16);
    hcol->setSpacing(10);
    logoLabel_ = new QLabel(header);
    logoLabel_->setObjectName(QStringLiteral("drawerLogo"));
    logoLabel_->setAlignment(Qt::AlignCenter);
    logoLabel_->setFixedHeight(kLogoHeight);
    hcol->addWidget(logoLabel_);
    QString name;
    if (session_.user()) name = session_.user()->nombre;
    userLabel_ = new QLabel(QStringLiteral("Usuario: ") + name, header);
    userLabel_->setObjectName(QStringLiteral("drawerUser"));
    userLabel_->setAlignment(Qt::AlignCenter);
    userLabel_->setWordWrap(true);
    QFont uf(appFontFamily());
    uf.setBold(true);
    uf.setPixelSize(15);
    userLabel_->setFont(uf);
    userLabel_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    hcol->addWidget(userLabel_);
    col->addWidget(header);
    col->addSpacing(8);
    showLogo();

    // Drops the query, so "/ventas?x=1" is compared as "/ventas". The whole path must match: that
    // marks Ventas but not "/ventas/cocina".
    const QString here = location_.section(QLatin1Char('?'), 0, 0);
    auto entryButton = [&](const DrawerMenu::Entry& e, QWidget* parent, int indent) {
        auto* b = new QPushButton(e.label, parent);
        b->setObjectName(QStringLiteral("drawerEntry"));
        b->setAccessibleName(e.label);
        b->setIcon(MaterialIcons::icon(e.icon, c.dark ? c.textMuted : QColor(0x5A, 0x55, 0x66), 22));
        b->setIconSize(QSize(22, 22));
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("target", e.target);
        const bool current = !here.isEmpty() && e.target == here;
        b->setProperty("current", current);
        // The stylesheet recolours the text of the current row but not an icon already drawn, so
        // the icon is drawn again in the matching colour.
        if (current) b->setIcon(MaterialIcons::icon(e.icon, c.onPrimaryContainer, 22));
        if (indent) b->setStyleSheet(QStringLiteral("margin-left: %1px;").arg(indent));
        return b;
    };
    auto addRow = [&](QWidget* w, QVBoxLayout* into) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(10, 0, 10, 0);
        row->addWidget(w);
        into->addLayout(row);
    };

    const DrawerMenu::VisibleMenu menu = visibleMenu();
    for (const DrawerMenu::Entry& e : menu.top) {
        auto* b = entryButton(e, content, 0);
        // Copies the target into the lambda, because the menu it comes from is a local that is
        // gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, t = e.target] { navigate(t); });
        addRow(b, col);
    }
    for (const DrawerMenu::VisibleSection& s : menu.sections) {
        auto* head = new QPushButton(s.title, content);
        head->setObjectName(QStringLiteral("drawerSection"));
        head->setAccessibleName(s.title);
        // The checked state is the group's open state; the toggled handler below turns it into
        // visibility and the chevron's direction.
        head->setCheckable(true);
        head->setChecked(false);
        head->setIcon(MaterialIcons::icon(s.icon, c.accent, 22));
        head->setIconSize(QSize(22, 22));
        head->setCursor(Qt::PointingHandCursor);
        auto* chevron = new QLabel(MaterialIcons::glyph(QStringLiteral("expand_more")), head);
        chevron->setFont(MaterialIcons::font(20));
        chevron->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(c.textMuted)));
        // The label lies on top of the button, so this lets presses and hovering over the chevron
        // count as the button's own.
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        chevron->setAccessibleName(QStringLiteral("Mostrar opciones"));
        auto* hrow = new QHBoxLayout(head);
        hrow->setContentsMargins(0, 0, 12, 0);
        hrow->addStretch();
        hrow->addWidget(chevron);
        addRow(head, col);

        auto* group = new QWidget(content);
        group->setObjectName(QStringLiteral("drawerGroup"));
        auto* gcol = new QVBoxLayout(group);
        gcol->setContentsMargins(0, 0, 0, 4);
        gcol->setSpacing(2);
        bool holdsCurrent = false;
        for (const DrawerMenu::Entry& e : s.entries) {
            auto* b = entryButton(e, group, 18);
            // Reads back the property entryButton has just set, so the rule for what is current
            // stays in one place.
            holdsCurrent = holdsCurrent || b->property("current").toBool();
            connect(b, &QPushButton::clicked, this, [this, t = e.target] { navigate(t); });
            addRow(b, gcol);
        }
        group->setVisible(false);
        col->addWidget(group);
        // Must be connected before setChecked below, which opens the current group through this
        // handler. With the group as context, the connection ends when the content is deleted.
        connect(head, &QPushButton::toggled, group, [group, chevron](bool open) {
            group->setVisible(open);
            chevron->setText(MaterialIcons::glyph(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more")));
            chevron->setAccessibleName(open ? QStringLiteral("Ocultar opciones") : QStringLiteral("Mostrar opciones"));
        });
        // The group of the page shown opens by itself, so the marked entry can be seen.
        if (holdsCurrent) head->setChecked(true);
    }

    auto divider = [&] {
        auto* line = new QFrame(content);
        line->setObjectName(QStringLiteral("drawerDivider"));
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 6, 16, 6);
        row->addWidget(line);
        col->addLayout(row);
    };
    divider();
    // Borrows the look of an entry, then clears the target and the current mark, since this button
    // ends the session and is not a link to a page.
    auto* out = entryButton(menu.logout, content, 0);
    out->setProperty("target", QString());
    out->setProperty("current", false);
    connect(out, &QPushButton::clicked, this, [this] { logout(); });
    addRow(out, col);
    divider();
    auto* footer = new QLabel(QStringLiteral("© 2026 Nubra Technologies"), content);
    footer->setObjectName(QStringLiteral("drawerFooter"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setWordWrap(true);
    auto* frow = new QHBoxLayout;
    frow->setContentsMargins(16, 4, 16, 0);
    frow->addWidget(footer);
    col->addLayout(frow);
    col->addStretch(1);

    // The scroll area takes ownership of the finished content; the previous one was taken out at
    // the start.
    drawerScroll_->setWidget(content);
}

// No label means the drawer has not been built yet; the build calls this again. The company's
// picture comes first, then the bundled image, and plain text if neither can be had.
void LayoutScreen::showLogo() {
    if (!logoLabel_) return;
    QPixmap pix = logoLoaded_ ? logo_ : QPixmap(AppPaths::assetPath(QStringLiteral("images/logo-dark.png")));
    if (pix.isNull()) {
        logoLabel_->setText(QStringLiteral("VOK"));
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // Scales in device pixels and then tags the pixmap with the ratio, so it stays sharp at its
    // logical size. At ratio 2 the 272 × 100 box becomes 544 × 200 pixels. The aspect ratio is
    // kept, so one side may be smaller.
    pix = pix.scaled(QSize(kDrawerWidth - 32, kLogoHeight) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pix.setDevicePixelRatio(dpr);
    logoLabel_->setPixmap(pix);
}

// Builds the Access anew for each call, so the answer follows the session and the company as they
// are now.
DrawerMenu::VisibleMenu LayoutScreen::visibleMenu() const {
    DrawerMenu::Access access;
    access.can = [this](const QString& k) { return can(k); };
    access.masterTenantAdmin = session_.isMasterTenantAdmin();
    access.restaurant = restaurant();
    return DrawerMenu::visibleMenu(access);
}

// Picks buttons by object name, and so includes those inside closed groups, not only the ones on
// view. The pointers last until the next rebuild.
QList<QAbstractButton*> LayoutScreen::drawerButtons() {
    ensureDrawerContent();
    QList<QAbstractButton*> out;
    if (QWidget* content = drawerScroll_->widget())
        for (QAbstractButton* b : content->findChildren<QAbstractButton*>())
            if (b->objectName() == QLatin1String("drawerEntry") || b->objectName() == QLatin1String("drawerSection"))
                out << b;
    return out;
}

// Returns the first match, and labels can repeat: "Inventario Dañado" names a row under Punto de
// Venta and another under Reportes. A label the session is not shown gives null.
QAbstractButton* LayoutScreen::drawerButton(const QString& label) {
    for (QAbstractButton* b : drawerButtons())
        if (b->text() == label) return b;
    return nullptr;
}

// Leaves 56 px of page beside the drawer where the window allows, within 200 to 304 px: a 1200 px
// window gives 304, 320 gives 264, and 240 gives the minimum of 200.
void LayoutScreen::placeDrawer() {
    const int w = std::min(kDrawerWidth, std::max(200, width() - 56));
    drawer_->resize(w, height());
    scrim_->setGeometry(rect());
    // A running slide sets the position itself, so only a resting drawer is moved, to 0 when open
    // or just past the left edge when closed.
    if (slide_->state() != QAbstractAnimation::Running) drawer_->move(drawerOpen_ ? 0 : -w, 0);
}

void LayoutScreen::openDrawer(bool animated) {
    if (drawerOpen_) return;
    // Permissions are asked afresh each time the drawer is shown; the content is built
    // again only when they, the user or the theme changed what it shows.
    ensureDrawerContent();
    drawerOpen_ = true;
    // Sets the width before the slide uses it: a 304 px drawer starts at x = -304.
    placeDrawer();
    scrim_->show();
    // The order of raising matters: the dimming layer goes above the page, then the drawer above
    // that layer, where its buttons can be clicked.
    scrim_->raise();
    drawer_->show();
    drawer_->raise();
    // A closing slide may still be running when the drawer is opened again.
    slide_->stop();
    if (animated) {
        slide_->setStartValue(QPoint(-drawer_->width(), 0));
        slide_->setEndValue(QPoint(0, 0));
        slide_->start();
    } else {
        drawer_->move(0, 0);
    }
    // Moves focus into the drawer, which also lets Escape reach the event filter.
    const QList<QAbstractButton*> buttons = drawerButtons();
    if (!buttons.isEmpty()) buttons.first()->setFocus();
}

// The flag turns false before the slide starts, because the finished handler hides the drawer only
// when it is false.
void LayoutScreen::closeDrawer(bool animated) {
    if (!drawerOpen_) return;
    drawerOpen_ = false;
    slide_->stop();
    // Starts from where the drawer is now, so closing halfway through the opening does not jump. A
    // shell that is not visible skips the slide and hides both widgets at once.
    if (animated && isVisible()) {
        slide_->setStartValue(drawer_->pos());
        slide_->setEndValue(QPoint(-drawer_->width(), 0));
        slide_->start();
    } else {
        drawer_->hide();
        scrim_->hide();
    }
    // Gives focus back to the button that opens the drawer instead of leaving it on a widget about
    // to be hidden.
    menuButton_->setFocus();
}

// The drawer and the dimming layer belong to no layout, so they must be resized by hand with the
// shell.
void LayoutScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDrawer();
}

// Sees keys sent to the drawer itself and those that a focused button inside left unhandled and Qt
// passed up to it. Returning true stops Escape there; everything else takes the usual path.
bool LayoutScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == drawer_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A coroutine: control returns to the event loop while the session is ending, and the flag makes
// further clicks in that time do nothing.
QCoro::Task<void> LayoutScreen::logout() {
    if (loggingOut_) co_return;
    loggingOut_ = true;
    // The shell can be destroyed during the wait. These guarded pointers live in the coroutine and
    // turn null when their object goes, so they can be tested where members no longer can.
    QPointer<LayoutScreen> self(this);
    QPointer<AuthService> session(&session_);
    try {
        if (session) co_await session->logout();
    } catch (...) {
        // The session ends on this PC whatever the backend answered.
    }
    // Must come before any member is used again after the wait. If the shell is gone, the flag and
    // the navigation are both left alone.
    if (!self) co_return;
    loggingOut_ = false;
    navigate(QStringLiteral("/login"));
}

#include "moc_layout_screen.cpp"
