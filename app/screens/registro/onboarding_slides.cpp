/*
 * Lays equally wide pages side by side on one strip widget and shows a page by moving the strip
 * left, so at rest its x is -page_ * width. Arrow keys, the end of a mouse drag and outside
 * callers meet in slideTo(), which clamps the index, moves the strip and emits pageChanged() if
 * the index differs. Between press and release the mouse handlers move the strip themselves, and
 * placeStrip() leaves its x alone during a drag or a running animation.
 */
#include "screens/registro/onboarding_slides.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "utils/contrast.h"
#include "utils/theme_style.h"
#include "widgets/icon_disc.h"

namespace {

const QColor kSignUpSlideText(0x1F, 0x29, 0x37);
const QColor kSignUpSlideMuted(0x4B, 0x55, 0x63);

QLabel* signUpSlideLabel(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f(appFontFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

}  // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid. The
// constructor makes one page per entry and the wizard takes its counter and button colour from the
// same list, so a new entry extends both.
const QList<_OnboardingSlide>& OnboardingSlides::slides() {
    static const QList<_OnboardingSlide> all = {
        {QStringLiteral("dashboard"), QStringLiteral("Bienvenido a VOK"), QStringLiteral("Tu negocio en un solo lugar"),
         QStringLiteral("Administra ventas, inventario, empleados, reportes y mucho más desde una plataforma unificada y "
                        "fácil de usar."),
         QColor(0x63, 0x66, 0xF1)},
        {QStringLiteral("point_of_sale"), QStringLiteral("Ventas Rápidas con POS"),
         QStringLiteral("Caja inteligente al alcance"),
         QStringLiteral("Registra ventas, emite comprobantes, gestiona descuentos y controla tu caja en tiempo real."),
         QColor(0x10, 0xB9, 0x81)},
        {QStringLiteral("trending_up"), QStringLiteral("Datos que Transforman"),
         QStringLiteral("Reportes y análisis inteligentes"),
         QStringLiteral("Visualiza ganancias, inventario y tendencias. Toma decisiones con datos reales de tu negocio."),
         QColor(0x8B, 0x5C, 0xF6)},
        {QStringLiteral("shield"), QStringLiteral("Seguridad y Control"), QStringLiteral("Tu información protegida"),
         QStringLiteral("Roles, permisos granulares y respaldos automáticos. Controla quién accede a qué en tu empresa."),
         QColor(0xF5, 0x9E, 0x0B)},
    };
    return all;
}

OnboardingSlides::OnboardingSlides(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("onboardingSlides"));
    setAccessibleName(QStringLiteral("Introducción"));
    setFocusPolicy(Qt::StrongFocus);
    ensureAppFonts();
    // The strip has no layout: placeStrip() sets its size and the pages' geometry by hand.
    strip_ = new QWidget(this);
    for (const _OnboardingSlide& s : slides()) pages_ << buildSlide(s, strip_);
    slide_ = new QPropertyAnimation(strip_, "pos", this);
    slide_->setDuration(kSlideMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    setMinimumHeight(320);
}

QWidget* OnboardingSlides::buildSlide(const _OnboardingSlide& s, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(32, 8, 32, 8);
    col->setSpacing(14);
    col->addStretch(1);
    col->addWidget(new IconDisc(s.icon, s.accent, 120, 56, 0.12, page), 0, Qt::AlignHCenter);
    col->addSpacing(10);
    col->addWidget(signUpSlideLabel(s.title, 26, true, kSignUpSlideText, page));
    // The accent as text, darkened just enough to read on white.
    col->addWidget(signUpSlideLabel(s.subtitle, 17, true, contrast::adjustedFor(s.accent, Qt::white), page));
    // At most 560 wide, centred: the text wraps over the width it is given.
    QLabel* description = signUpSlideLabel(s.description, 15, false, kSignUpSlideMuted, page);
    description->setMaximumWidth(560);
    auto* descriptionRow = new QHBoxLayout;
    descriptionRow->addStretch(1);
    // The 1:10:1 stretches give the text most of the row until it reaches its maximum width; the
    // side stretches then share the rest evenly and keep it centred.
    descriptionRow->addWidget(description, 10);
    descriptionRow->addStretch(1);
    col->addLayout(descriptionRow);
    col->addStretch(1);
    return page;
}

void OnboardingSlides::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeStrip();
}

void OnboardingSlides::placeStrip() {
    // With 4 pages and a width of 800 the strip is 3200 wide and page 2 starts at x = 1600.
    strip_->resize(width() * int(pages_.size()), height());
    for (int i = 0; i < pages_.size(); ++i) pages_[i]->setGeometry(i * width(), 0, width(), height());
    if (slide_->state() != QAbstractAnimation::Running && !dragging_) strip_->move(-page_ * width(), 0);
}

void OnboardingSlides::slideTo(int page, bool animated) {
    page = std::clamp(page, 0, int(pages_.size()) - 1);
    // Stopped before pos() is read, so a new slide starts from where the strip stands, even
    // halfway through another one.
    slide_->stop();
    const QPoint target(-page * width(), 0);
    if (animated && isVisible()) {
        slide_->setStartValue(strip_->pos());
        slide_->setEndValue(target);
        slide_->start();
    } else {
        strip_->move(target);
    }
    // The strip has been sent back to its place by now, which is how a short drag springs back; an
    // unchanged page just emits nothing.
    if (page == page_) return;
    page_ = page;
    emit pageChanged(page_);
}

// Returns true at the first and last page too, where slideTo() clamps: the key is used up there
// and does not move the focus.
bool OnboardingSlides::turnByKey(int key) {
    if (key == Qt::Key_Right) slideTo(page_ + 1);
    else if (key == Qt::Key_Left) slideTo(page_ - 1);
    else return false;
    return true;
}

void OnboardingSlides::keyPressEvent(QKeyEvent* event) {
    if (!turnByKey(event->key())) QWidget::keyPressEvent(event);
}

void OnboardingSlides::turnWithArrowsIn(QWidget* widget) { widget->installEventFilter(this); }

bool OnboardingSlides::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && turnByKey(static_cast<QKeyEvent*>(event)->key())) return true;
    return QWidget::eventFilter(watched, event);
}

void OnboardingSlides::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A press during a slide takes over from the strip's current x, not from its target.
    slide_->stop();
    dragging_ = true;
    dragStartX_ = int(event->position().x());
    stripStartX_ = strip_->x();
}

void OnboardingSlides::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    // 4 pages at a width of 800 give -2400, the last page's place; the clamp keeps the strip from
    // going past either end.
    const int minX = -(int(pages_.size()) - 1) * width();
    strip_->move(std::clamp(stripStartX_ + int(event->position().x()) - dragStartX_, minX, 0), 0);
}

void OnboardingSlides::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    // A drag of a sixth of the width (at most 60 px) turns the slide; less springs back.
    const int delta = int(event->position().x()) - dragStartX_;
    // A width of 300 gives 50, a width of 800 gives 133 and so 60. The lower bound of 1 keeps a
    // click without movement from counting as a turn in a very narrow widget.
    const int threshold = std::clamp(width() / 6, 1, 60);
    int target = page_;
    if (delta <= -threshold) target = page_ + 1;
    else if (delta >= threshold) target = page_ - 1;
    slideTo(target);
}

#include "moc_onboarding_slides.cpp"
