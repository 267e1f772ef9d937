/*
 * Shows an introduction as pages standing side by side on a strip that moves inside a viewport.
 * The next button, the dots and left-button drags all end in goToPage(), which moves the strip
 * and, when the page really changes, calls setIndex(). That stores index_, the state the rest is
 * drawn from, and updates counter, bar, buttons and dots before emitting pageChanged(). Building
 * the screen already stores the "viewed" preference; skipping or finishing stores it again and
 * then navigates to "/".
 */
#include "screens/configuracion/tour_kernova_screen.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "core/preferences_store.h"
#include "core/navigator.h"
#include "utils/contrast.h"
#include "utils/theme_style.h"
#include "widgets/icon_disc.h"

namespace {

const QColor kTourNearBlack(0x1F, 0x29, 0x37);
const QColor kTourGrey(0x4B, 0x55, 0x63);      // description and counter, 7:1 on white
const QColor kTourLightGrey(0xE5, 0xE7, 0xEB);  // the empty part of the bar, resting dots
// The dot stylesheets use a 4px radius, half this height, so a resting 8 x 8 dot is a circle and
// the current, 32 wide one a pill. Change the height and the radius together.
constexpr int kTourDotHeight = 8;
constexpr int kTourDotWide = 32;
constexpr int kTourDotNarrow = 8;

// The thin progress bar: (index + 1) / 4 filled in the accent on light grey.
class TourProgress : public QWidget {
public:
    explicit TourProgress(QWidget* parent) : QWidget(parent) { setFixedHeight(3); }
    // update() only queues a repaint, so fraction and accent are painted together.
    void set(double fraction, const QColor& accent) {
        fraction_ = fraction;
        accent_ = accent;
        update();
    }
    double fraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kTourLightGrey);
        // The radius is half the fixed height of 3, which gives round ends.
        p.drawRoundedRect(rect(), 1.5, 1.5);
        QRectF filled(rect());
        // The filled part is laid over the full bar from the left: at 400 px and a fraction of
        // 0.25 it is 100 px wide.
        filled.setWidth(filled.width() * fraction_);
        p.setBrush(accent_);
        p.drawRoundedRect(filled, 1.5, 1.5);
    }

private:
    // Placeholder until the screen's constructor calls set() through refreshForIndex(); the accent
    // is not a valid colour before that.
    double fraction_ = 0.25;
    QColor accent_;
};

// Gives "#rrggbb" for stylesheets; any alpha is dropped.
QString tourCss(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

// Built on the first call and kept for the whole run, so references into it stay valid. Page order
// is list order, and the pages, the dots, the counter and the bar's fraction take their count from
// here.
const QList<TourKernovaScreen::_TourStep>& TourKernovaScreen::steps() {
    static const QList<_TourStep> all = {
        {QStringLiteral("dashboard_customize"), QStringLiteral("Bienvenido a VOK"),
         QStringLiteral("Tu negocio en un solo lugar"),
         QStringLiteral("Administra ventas, inventario, empleados, reportes y mucho más desde una plataforma unificada y "
                        "fácil de usar."),
         QColor::fromRgba(0xFF6366F1)},
        {QStringLiteral("point_of_sale"), QStringLiteral("Ventas Rápidas con POS"),
         QStringLiteral("Caja inteligente al alcance"),
         QStringLiteral("Registra ventas, emite comprobantes, gestiona descuentos y controla tu caja en tiempo real sin "
                        "complicaciones."),
         QColor::fromRgba(0xFF10B981)},
        {QStringLiteral("trending_up"), QStringLiteral("Datos que Transforman"),
         QStringLiteral("Reportes y análisis inteligentes"),
         QStringLiteral("Visualiza ganancias, inventario, vendedores top y tendencias. Toma decisiones con datos reales de "
                        "tu negocio."),
         QColor::fromRgba(0xFF8B5CF6)},
        {QStringLiteral("security"), QStringLiteral("Seguridad y Control"), QStringLiteral("Tu información protegida"),
         QStringLiteral("Roles, permisos granulares y respaldos automáticos. Controla quién accede a qué en tu empresa."),
         QColor::fromRgba(0xFFF59E0B)},
    };
    return all;
}

// Creates the widgets, then the animations, and only then calls refreshForIndex(), which needs
// counter, bar, buttons and dots. layoutStrip() dereferences slide_, so nothing here may trigger
// it before slide_ exists; a hidden widget receives its resize event only when it is about to be
// shown.
TourKernovaScreen::TourKernovaScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tourKernovaScreen"));
    ensureAppFonts();
    setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);

    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Conoce VOK"), this);
    heading->setObjectName(QStringLiteral("tourHeading"));
    QFont hf(appFontFamily());
    hf.setPixelSize(24);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(tourCss(kTourNearBlack)));
    top->addWidget(heading);
    top->addStretch(1);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("tourCounter"));
    QFont cf(appFontFamily());
    cf.setPixelSize(13);
    counter_->setFont(cf);
    counter_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(tourCss(kTourGrey)));
    top->addWidget(counter_);
    column->addLayout(top);

    progress_ = new TourProgress(this);
    progress_->setObjectName(QStringLiteral("tourProgress"));
    column->addWidget(progress_);

    // The pages stand side by side on a strip that slides inside the viewport.
    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("tourPages"));
    viewport_->setAccessibleName(QStringLiteral("Páginas del tour"));
    // Mouse events that a page does not accept climb to its parents, so drags starting on a page
    // reach this filter too, with positions in viewport coordinates.
    viewport_->installEventFilter(this);
    strip_ = new QWidget(viewport_);
    // The strip has no layout; layoutStrip() gives the pages their places.
    for (const _TourStep& step : steps()) pages_ << buildPage(step, strip_);
    column->addWidget(viewport_, 1);

    auto* dotsRow = new QHBoxLayout;
    dotsRow->setSpacing(8);
    dotsRow->addStretch(1);
    for (int i = 0; i < steps().size(); ++i) {
        auto* dot = new QPushButton(this);
        dot->setObjectName(QStringLiteral("tourDot"));
        dot->setAccessibleName(QStringLiteral("Página %1 de %2").arg(i + 1).arg(steps().size()));
        dot->setToolTip(steps()[i].title);
        dot->setCursor(Qt::PointingHandCursor);
        // index_ starts at 0, so the first dot begins wide.
        dot->setFixedSize(i == 0 ? kTourDotWide : kTourDotNarrow, kTourDotHeight);
        connect(dot, &QPushButton::clicked, this, [this, i] { goToPage(i); });
        dotsRow->addWidget(dot);
        dots_ << dot;
        auto* anim = new QVariantAnimation(this);
        anim->setDuration(300);
        // The animation only runs a progress from 0 to 1. The real start and end values are
        // dynamic properties that setIndex() writes before each start, so one animation per dot
        // serves every change.
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        // Width and colour move together from the dot's "from" to its "to" values.
        connect(anim, &QVariantAnimation::valueChanged, dot, [dot](const QVariant& v) {
            const double t = v.toDouble();
            const int w0 = dot->property("fromWidth").toInt(), w1 = dot->property("toWidth").toInt();
            const QColor c0 = dot->property("fromColor").value<QColor>(), c1 = dot->property("toColor").value<QColor>();
            // A dot narrowing from 32 to 8 is 20 px wide halfway: 32 + (8 - 32) * 0.5.
            dot->setFixedWidth(int(std::lround(w0 + (w1 - w0) * t)));
            const QColor c = QColor::fromRgbF(float(c0.redF() + (c1.redF() - c0.redF()) * t),
                                              float(c0.greenF() + (c1.greenF() - c0.greenF()) * t),
                                              float(c0.blueF() + (c1.blueF() - c0.blueF()) * t));
            dot->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: 4px; }")
                                   .arg(c.name()));
        });
        dotAnimations_ << anim;
    }
    dotsRow->addStretch(1);
    column->addLayout(dotsRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    skip_ = new QPushButton(QStringLiteral("Saltar"), this);
    skip_->setObjectName(QStringLiteral("tourSkip"));
    skip_->setAccessibleName(skip_->text());
    skip_->setMinimumHeight(44);
    skip_->setCursor(Qt::PointingHandCursor);
    next_ = new QPushButton(QStringLiteral("Siguiente"), this);
    next_->setObjectName(QStringLiteral("tourNext"));
    next_->setMinimumHeight(44);
    next_->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(skip_, 1);
    buttons->addWidget(next_, 1);
    column->addLayout(buttons);
    connect(skip_, &QPushButton::clicked, this, [this] { skip(); });
    // The page is looked up at click time, so one button both advances and, on the last page,
    // finishes. Its label follows in refreshForIndex().
    connect(next_, &QPushButton::clicked, this, [this] {
        if (index_ < steps().size() - 1) goToPage(index_ + 1);
        else finish();
    });

    // Animates the strip's own "pos" property; goToPage() sets both ends before each start.
    slide_ = new QPropertyAnimation(strip_, "pos", this);
    slide_->setDuration(400);
    slide_->setEasingCurve(QEasingCurve::InOutCubic);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(800);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    // Finds the page through index_ on every tick, so one animation serves whichever page is
    // current.
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (index_ < 0 || index_ >= pages_.size()) return;
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(pages_[index_]->graphicsEffect()))
            effect->setOpacity(v.toDouble());
    });

    // Called directly rather than through setIndex(): the index is already 0, so no pageChanged()
    // is due. It also gives the dots the "color" property from which setIndex() later starts.
    refreshForIndex();
    fade_->start();
    // Has run to its end when the call returns, since it awaits nothing; the task can be dropped.
    _saveTourViewed();
}

TourKernovaScreen::~TourKernovaScreen() = default;

// Builds one page without placing it. The stretches at both ends centre the content vertically.
QWidget* TourKernovaScreen::buildPage(const _TourStep& step, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("tourPage"));
    // One effect per page, because a graphics effect serves a single widget; the page owns it. The
    // fade drives its opacity.
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(1.0);
    page->setGraphicsEffect(effect);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(32, 8, 32, 8);
    col->setSpacing(16);
    col->addStretch(1);
    auto* disc = new IconDisc(step.icon, step.accent, 140, 70, 0.10, page);
    col->addWidget(disc, 0, Qt::AlignHCenter);
    col->addSpacing(8);

    auto* title = new QLabel(step.title, page);
    title->setObjectName(QStringLiteral("tourTitle"));
    QFont tf(appFontFamily());
    tf.setPixelSize(26);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(tourCss(kTourNearBlack)));
    col->addWidget(title);

    // The accent as text: darkened where it would not read on white.
    auto* subtitle = new QLabel(step.subtitle, page);
    subtitle->setObjectName(QStringLiteral("tourSubtitle"));
    QFont sf(appFontFamily());
    sf.setPixelSize(17);
    sf.setWeight(QFont::DemiBold);
    subtitle->setFont(sf);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                .arg(tourCss(contrast::adjustedFor(step.accent, Qt::white))));
    col->addWidget(subtitle);
    subtitles_ << subtitle;

    auto* description = new QLabel(page);
    description->setObjectName(QStringLiteral("tourDescription"));
    description->setTextFormat(Qt::RichText);
    // Rich text is used for the line height, so the description is escaped: a "<" or "&" in it
    // must show as itself.
    description->setText(QStringLiteral("<p style=\"line-height:160%\">%1</p>").arg(step.description.toHtmlEscaped()));
    // The plain text, so that assistive tools do not get the markup.
    description->setAccessibleName(step.description);
    QFont df(appFontFamily());
    df.setPixelSize(15);
    description->setFont(df);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setMaximumWidth(560);
    description->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(tourCss(kTourGrey)));
    col->addWidget(description, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return page;
}

void TourKernovaScreen::paintEvent(QPaintEvent*) {
    // A white page of its own, whatever the theme.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}

void TourKernovaScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutStrip();
}

// Page i stands at x = i * width, and the strip is moved left by the current page's offset: with
// 800 px and index 2 it lies at -1600. Runs on resizes of both the screen and the viewport; it
// sets absolute positions, so repeating it does no harm.
void TourKernovaScreen::layoutStrip() {
    const QSize size = viewport_->size();
    strip_->resize(size.width() * int(pages_.size()), size.height());
    for (int i = 0; i < pages_.size(); ++i) pages_[i]->setGeometry(i * size.width(), 0, size.width(), size.height());
    // While a slide runs or the user drags, the strip's position belongs to them.
    if (slide_->state() != QAbstractAnimation::Running && !dragging_) strip_->move(-index_ * size.width(), 0);
}

void TourKernovaScreen::goToPage(int index, bool animated) {
    // Lets callers pass one page too far: a swipe back on the first page asks for -1 and gets 0.
    index = std::clamp(index, 0, int(steps().size()) - 1);
    const int width = viewport_->width();
    // Stopped first, so that a new slide starts from where the strip is now instead of jumping.
    slide_->stop();
    // A hidden screen is moved at once; there is nothing to watch.
    if (animated && isVisible()) {
        slide_->setStartValue(strip_->pos());
        slide_->setEndValue(QPoint(-index * width, 0));
        slide_->start();
    } else {
        strip_->move(-index * width, 0);
    }
    // Going to the page already shown only slides the strip back, without a new fade or a
    // pageChanged().
    if (index != index_) setIndex(index);
}

// Expects an index within steps(), as goToPage() ensures, because refreshForIndex() uses it
// unchecked.
void TourKernovaScreen::setIndex(int index) {
    const int before = index_;
    index_ = index;
    refreshForIndex();
    // The dots change width and colour over 300 ms: the old one narrows, the new one widens.
    for (int i = 0; i < dots_.size(); ++i) {
        QPushButton* dot = dots_[i];
        QVariantAnimation* anim = dotAnimations_[i];
        anim->stop();
        // The width of the moment, so a dot interrupted halfway goes on from there.
        dot->setProperty("fromWidth", dot->width());
        dot->setProperty("toWidth", i == index_ ? kTourDotWide : kTourDotNarrow);
        // "color" holds the colour last aimed for, not the one on screen in mid-animation; it is
        // moved on to the new target two lines below.
        dot->setProperty("fromColor", dot->property("color").value<QColor>());
        dot->setProperty("toColor", i == index_ ? steps()[index_].accent : kTourLightGrey);
        dot->setProperty("color", dot->property("toColor"));
        // Other dots are set to their final look directly. After quick moves 0 to 1 to 2, dot 0 is
        // neither old nor new and already aims at grey, so its stopped animation must be completed
        // here or it would stay half wide.
        if (isVisible() && (i == before || i == index_ || dot->property("fromColor") != dot->property("toColor"))) {
            anim->start();
        } else {
            dot->setFixedWidth(dot->property("toWidth").toInt());
            dot->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: 4px; }")
                                   .arg(dot->property("toColor").value<QColor>().name()));
        }
    }
    fade_->stop();
    fade_->start();
    // Emitted last, so a slot sees the new index and the updated widgets.
    emit pageChanged(index_);
}

// Redraws what depends on index_, except the dots' size and colour changes, which setIndex()
// animates.
void TourKernovaScreen::refreshForIndex() {
    const _TourStep& step = steps()[index_];
    const int count = int(steps().size());
    counter_->setText(QStringLiteral("%1 / %2").arg(index_ + 1).arg(count));
    counter_->setAccessibleName(QStringLiteral("Página %1 / %2").arg(index_ + 1).arg(count));
    // The cast holds because the constructor puts a TourProgress there; that class is local to
    // this source, so the member is a plain QWidget. With four steps the fraction runs 0.25, 0.5,
    // 0.75, 1.0.
    static_cast<TourProgress*>(progress_)->set(double(index_ + 1) / count, step.accent);
    const bool last = index_ == count - 1;
    next_->setText(last ? QStringLiteral("Comenzar") : QStringLiteral("Siguiente"));
    next_->setAccessibleName(next_->text());
    const QColor onAccent = contrast::readableOn(step.accent);
    next_->setStyleSheet(QStringLiteral("QPushButton#tourNext { background-color: %1; color: %2; border: none;"
                                        " border-radius: 10px; font-weight: 600; font-size: 15px; }"
                                        "QPushButton#tourNext:focus { border: 2px solid %3; }")
                             .arg(tourCss(step.accent), tourCss(onAccent), tourCss(kTourNearBlack)));
    skip_->setStyleSheet(QStringLiteral("QPushButton#tourSkip { background: white; color: %1; border: 1px solid %2;"
                                        " border-radius: 10px; font-weight: 600; font-size: 15px; }"
                                        "QPushButton#tourSkip:focus { border: 2px solid %1; }")
                             .arg(tourCss(kTourNearBlack), tourCss(kTourGrey)));
    for (int i = 0; i < dots_.size(); ++i) {
        const bool current = i == index_;
        // True only on the first run, from the constructor. Later, setIndex() calls this before
        // its dot loop and still needs the old "color" as the starting colour; overwriting it here
        // would remove the colour fade.
        if (!dots_[i]->property("color").isValid()) {
            const QColor c = current ? step.accent : kTourLightGrey;
            dots_[i]->setProperty("color", c);
            dots_[i]->setStyleSheet(
                QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: 4px; }").arg(c.name()));
        }
        dots_[i]->setAccessibleDescription(current ? QStringLiteral("actual") : QString());
    }
}

bool TourKernovaScreen::eventFilter(QObject* watched, QEvent* event) {
    // The viewport is the only object whose events are interpreted here.
    if (watched != viewport_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // The event is not consumed, so the viewport still handles its own resize.
        layoutStrip();
        break;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) break;
        // Catches a strip in mid-slide: it stops under the pointer and the drag goes on from that
        // place.
        slide_->stop();
        dragging_ = true;
        dragStartX_ = int(e->position().x());
        stripStartX_ = strip_->x();
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragging_) break;
        auto* e = static_cast<QMouseEvent*>(event);
        // The strip's leftmost position, showing the last page: with four pages of 800 px, -2400.
        // Together with 0 it stops a drag from pulling past either end.
        const int minX = -(int(pages_.size()) - 1) * viewport_->width();
        // Computed from the press position rather than from the last move, so no error builds up.
        // Viewport coordinates stay put while the strip moves.
        strip_->move(std::clamp(stripStartX_ + int(e->position().x()) - dragStartX_, minX, 0), 0);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!dragging_) break;
        dragging_ = false;
        auto* e = static_cast<QMouseEvent*>(event);
        const int delta = int(e->position().x()) - dragStartX_;
        // A swipe of a sixth of the page (or 60 px) turns it; less springs back.
        const int threshold = std::min(60, std::max(1, viewport_->width() / 6));
        int target = index_;
        // Dragging left gives a negative delta and brings the next page. Past either end,
        // goToPage() clamps the target and the strip springs back.
        if (delta <= -threshold) target = index_ + 1;
        else if (delta >= threshold) target = index_ - 1;
        goToPage(target);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Static and free of screen state, so it does not depend on the screen's lifetime. Since it
// catches everything, skip() and finish() go on to navigate even when the write fails.
QCoro::Task<void> TourKernovaScreen::_saveTourViewed() {
    try {
        auto& prefs = PreferencesStore::instance();
        prefs.setBool(QString::fromLatin1(kViewedPreference), true);
        // Asks for the write now rather than at some later point.
        prefs.sync();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error saving tour viewed status: ") + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Error saving tour viewed status: error desconocido");
    }
    co_return;
}

QCoro::Task<void> TourKernovaScreen::skip() {
    QPointer<TourKernovaScreen> self(this);
    auto save = _saveTourViewed();
    co_await save;
    // A screen destroyed in the meantime must not send the user anywhere.
    if (!self) co_return;
    Navigator::go(QStringLiteral("/"));
}

// Takes the same steps as skip(): ending the tour and leaving it early store the same value and
// lead to the same place.
QCoro::Task<void> TourKernovaScreen::finish() {
    QPointer<TourKernovaScreen> self(this);
    auto save = _saveTourViewed();
    co_await save;
    if (!self) co_return;
    Navigator::go(QStringLiteral("/"));
}

#include "moc_tour_kernova_screen.cpp"
