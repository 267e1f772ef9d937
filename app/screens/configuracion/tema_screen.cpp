/*
 * Edits the three theme colours and saves them through the API. A section pairs its widgets with a
 * setter and a getter on ThemeNotifier, so the notifier holds the colours and the widgets only
 * mirror them. Enter or the picker hands a colour to the setter; the notifier's changed signal
 * then runs refresh(), which redraws the sections. Saving first pushes the typed texts through the
 * same setters, then waits for the API call, so code after that wait must check that the screen
 * still exists.
 */
#include "screens/configuracion/tema_screen.h"

#include <exception>
#include <memory>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "screens/configuracion/color_picker_dialog.h"
#include "theme_notifier.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace {

// Shared tail of the error toasts; it opens with a full stop because the caller's text comes right
// before it.
const QString kHexInvalido = QStringLiteral(". Use #RRGGBB o #AARRGGBB (ej: #4B0082)");

// One formatter for swatch, caption and field: refresh() detects an outdated field by comparing
// these strings.
QString hexOf(const QColor& c) { return ThemeNotifier::colorToHex(c.rgba()); }

}  // namespace

// The order matters: buildUi() reads the titles set here, and refresh() dereferences the widgets
// that buildUi() creates. The theme is kept by reference and must outlive the screen.
TemaScreen::TemaScreen(ThemeNotifier& theme, ClientFactory makeClient, QWidget* parent)
    : QWidget(parent), theme_(theme), makeClient_(std::move(makeClient)) {
    setObjectName(QStringLiteral("TemaScreen"));
    sections_[Primario] = {QStringLiteral("Color primario"), [this](const QColor& c) { theme_.setPrimaryColor(c); },
                           [this] { return theme_.primaryColor(); }};
    sections_[Secundario] = {QStringLiteral("Color secundario"),
                             [this](const QColor& c) { theme_.setSecondaryColor(c); },
                             [this] { return theme_.secondaryColor(); }};
    sections_[Terciario] = {QStringLiteral("Color terciario"), [this](const QColor& c) { theme_.setTertiaryColor(c); },
                            [this] { return theme_.tertiaryColor(); }};
    buildUi();
    connect(&theme_, &ThemeNotifier::changed, this, &TemaScreen::refresh);
    refresh();
}

TemaScreen::~TemaScreen() = default;

std::optional<QColor> TemaScreen::tryParseHexToColor(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Dropped before the filter below, which would keep the 0 of "0x" as a digit. Only this order
    // of prefixes works: "0x#4B0082" parses, while "#0x4B0082" leaves "04B0082", seven digits, and
    // is refused.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t = t.mid(2);
    if (t.startsWith(QLatin1Char('#'))) t = t.mid(1);
    QString digits;
    for (QChar c : t)
        if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')) ) digits += c;
    // Counted after filtering, so separators do no harm: "4B-00-82" still gives six digits.
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    bool ok = false;
    quint32 v = digits.toUInt(&ok, 16);
    // isDigit() also accepts decimal digits of other scripts, so the conversion has the last word.
    if (!ok) return std::nullopt;
    // Six digits leave the alpha byte at zero, which would be fully transparent: 0x004B0082
    // becomes 0xFF4B0082.
    if (digits.size() == 6) v |= 0xFF000000u;
    return QColor::fromRgba(v);
}

// Alpha is left out: #4B0082 gives "rgb(75, 0, 130)", and so does the same colour half
// transparent.
QString TemaScreen::colorToRgb(const QColor& c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

void TemaScreen::refresh() {
    for (SectionUi& s : sections_) {
        const QColor c = s.current();
        const QString hex = hexOf(c);
        s.swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; border: 1px solid #9E9E9E;").arg(hex));
        s.caption->setText(hex + QStringLiteral("  •  ") + colorToRgb(c));
        // Set even for a field being edited, so clearing it reveals the colour still in force.
        s.field->setPlaceholderText(hex);
        // A field being edited is left alone.
        if (!s.field->hasFocus() && s.field->text() != hex) {
            s.field->setText(hex);
            s.field->setCursorPosition(s.field->text().size());
        }
    }
}

// An empty field counts as invalid here, whereas applyHexFieldsToTheme() skips it. On failure the
// typed text stays for correction and the theme is untouched.
void TemaScreen::setFromHex(SectionUi& s) {
    const std::optional<QColor> c = tryParseHexToColor(s.field->text());
    if (!c) {
        ToastService::show(this, QStringLiteral("Hex inválido") + kHexInvalido, true);
        return;
    }
    s.setter(*c);
}

void TemaScreen::openColorPickerDialog(SectionUi& s) {
    // On the heap: the screen may close while the dialog is open, deleting its children.
    QPointer<TemaScreen> self(this);
    QPointer<ColorPickerDialog> dialog = new ColorPickerDialog(s.title, s.current(), this);
    const int answer = dialog->exec();
    // exec() runs a nested event loop in which the screen can be destroyed. `s` lives inside the
    // screen, so it must not be used before this check.
    if (!dialog || !self) return;
    const QColor c = dialog->color();
    delete dialog;
    if (answer != QDialog::Accepted) return;
    // Written directly because refresh() passes over a field that has the focus.
    s.field->setText(hexOf(c));
    s.field->setCursorPosition(s.field->text().size());
    s.setter(c);
}

// Not all or nothing: if the second text is invalid, the first colour stays applied and the third
// is not tried.
bool TemaScreen::applyHexFieldsToTheme() {
    // Every applied colour redraws the fields that lack the focus: read all three first.
    QString texts[3];
    for (int i = 0; i < 3; ++i) texts[i] = sections_[i].field->text().trimmed();
    for (int i = 0; i < 3; ++i) {
        SectionUi& s = sections_[i];
        const QString& text = texts[i];
        // An empty field means "keep the current colour", not an error.
        if (text.isEmpty()) continue;
        const std::optional<QColor> c = tryParseHexToColor(text);
        if (!c) {
            ToastService::show(this, QStringLiteral("Hex inválido en \"") + s.title + QLatin1Char('"') + kHexInvalido, true);
            return false;
        }
        s.setter(*c);
    }
    return true;
}

QCoro::Task<void> TemaScreen::guardar() {
    // A call during a running save returns without emitting saveFinished(); the other ways out
    // emit it while the screen exists.
    if (saving_) co_return;
    if (!applyHexFieldsToTheme()) {
        emit saveFinished();
        co_return;
    }
    QPointer<TemaScreen> self(this);
    // Set only after the fields were accepted, so the early return above leaves the button
    // enabled. The flag also covers direct calls to this public method, which a disabled button
    // would not stop.
    saving_ = true;
    save_->setEnabled(false);
    try {
        // A fresh session client for this save; it ends with the screen.
        HttpClient* client = makeClient_();
        client->setParent(this);
        co_await theme_.saveToApi(*client);
        if (self) ToastService::show(this, QStringLiteral("Configuración de colores guardada"), false, true);
    } catch (const std::exception& e) {
        if (self)
            ToastService::show(this,
                               QStringLiteral("Error al guardar colores: ") +
                                   apiErrorText(e),
                               true);
    }
    // No member may be touched past the await unless the screen is still there.
    if (!self) co_return;
    saving_ = false;
    save_->setEnabled(true);
    emit saveFinished();
}

// Text typed but not confirmed with Enter is thus replaced by the current colour. The base result
// is returned so the field still handles its own event.
bool TemaScreen::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a field shows its colour's own text again (queued: the focus moves after).
    if (event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, &TemaScreen::refresh, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// Fills the widget pointers of `s`. The lambdas keep a reference to it, which holds because `s` is
// an element of the member array sections_ and neither moves nor dies before the screen.
void TemaScreen::buildSection(QWidget* parent, QVBoxLayout* col, SectionUi& s) {
    auto* title = new QLabel(s.title, parent);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    col->addWidget(title);
    auto* card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(card);
    s.swatch = new QLabel(card);
    s.swatch->setFixedSize(28, 28);
    s.swatch->setAccessibleName(s.title);
    row->addWidget(s.swatch);
    s.caption = new QLabel(card);
    s.caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(s.caption, 1);
    s.elegir = new QPushButton(QStringLiteral("Elegir…"), card);
    s.elegir->setAccessibleName(QStringLiteral("Elegir ") + s.title);
    connect(s.elegir, &QPushButton::clicked, this, [this, &s] { openColorPickerDialog(s); });
    row->addWidget(s.elegir);
    col->addWidget(card);
    col->addWidget(new QLabel(QStringLiteral("Hexadecimal (personalizado)"), parent));
    s.field = new QLineEdit(parent);
    s.field->setAccessibleName(QStringLiteral("Hexadecimal (personalizado) ") + s.title);
    connect(s.field, &QLineEdit::returnPressed, this, [this, &s] { setFromHex(s); });
    // Leaving the field shows the colour's own text again.
    s.field->installEventFilter(this);
    col->addWidget(s.field);
    auto* tip = new QLabel(QStringLiteral("Tip: enter aplica el color. Formatos: #RRGGBB o #AARRGGBB"), parent);
    tip->setStyleSheet(QStringLiteral("color: #757575; font-size: 11px;"));
    col->addWidget(tip);
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
}

void TemaScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    auto* bar = new QHBoxLayout();
    bar->addWidget(makeScreenTitle(QStringLiteral("Colores del sistema"), this, false), 1);
    // A QToolButton by default takes the focus from Tab but not from a click, so clicking it
    // leaves unconfirmed text in the edited field for guardar() to read.
    save_ = new QToolButton(this);
    save_->setIcon(MaterialIcons::icon(QStringLiteral("save"), palette().color(QPalette::ButtonText)));
    save_->setToolTip(QStringLiteral("Guardar en servidor"));
    save_->setAccessibleName(QStringLiteral("Guardar en servidor"));
    // The returned task is dropped; a QCoro coroutine starts at once and runs on without it.
    connect(save_, &QToolButton::clicked, this, [this] { guardar(); });
    bar->addWidget(save_);
    outer->addLayout(bar);

    const ScrollPage body = makeScrollPage(this);
    QWidget* page = body.column;
    QVBoxLayout* col = body.layout;
    for (SectionUi& s : sections_) buildSection(page, col, s);
    note_ = new QLabel(QStringLiteral("Guardar: almacena esta configuración en la base de datos (API /colores) y en este "
                                      "dispositivo.\nAl iniciar sesión en cualquier equipo, se vuelve a descargar y "
                                      "aplicar en preferencias.\nNota: pantallas antiguas con color fijo (ej. 0xFF4B0082) "
                                      "no cambian hasta migrarlas a los colores del tema."),
                       page);
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: #757575; font-size: 11px;"));
    col->addWidget(note_);
    col->addStretch();
    outer->addWidget(body.scroll, 1);
}

#include "moc_tema_screen.cpp"
