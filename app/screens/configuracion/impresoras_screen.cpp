/*
 * Shows a form for the network and system printer settings, fills it from PrinterSettingsService
 * and writes it back on request. buildUi() creates the widgets and wires both save controls to
 * save(); load() then copies the stored values into them. save() runs the two row validators,
 * gathers the fields, writes them and reads them back, and reports success only when both sides
 * agree. loading_ holds save() off while load() fills the form, and the stack shows page 0 (busy)
 * or page 1 (form).
 */
#include "screens/configuracion/impresoras_screen.h"

#include <exception>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/toast_service.h"
#include "printing/printer_settings.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace {

// A whole decimal number within [low, high], else nothing (so "1e3" and "+5 " fail).
bool wholeInRange(const QString& trimmed, int low, int high, int* out = nullptr) {
    // The filter stops signs and blanks that the parser would take, such as "+5". It lets "-"
    // through at any position, so "1-2" gets past here and fails in toLongLong; empty text skips
    // the loop and fails there too.
    for (QChar c : trimmed)
        if (!c.isDigit() && c != QLatin1Char('-')) return false;
    bool ok = false;
    // Parsing in 64 bits and comparing before the cast keeps a large value from wrapping into
    // range: 4294967297 would become 1 as a 32-bit int, but here it is above high and is refused.
    const qlonglong v = trimmed.toLongLong(&ok);
    if (!ok || v < low || v > high) return false;
    if (out) *out = int(v);
    return true;
}

// Gives the fallback when the text is empty, not a number or too large for int. It checks no
// range; that is left to the validators save() runs first.
int intOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QLabel* impresorasHeading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // Scales the inherited size, so a 10 pt font gives an 11 pt heading.
    f.setPointSizeF(f.pointSizeF() * 1.1);
    l->setFont(f);
    return l;
}

// Compares what was read back (a) with what was sent (b). Only b is trimmed, so the argument order
// matters: "POS-80" stored for " POS-80" sent counts as equal, the reverse does not. A new
// settings field must be added here, or save() will not notice that it was lost.
bool sameSettings(const PrinterSettings& a, const PrinterSettings& b) {
    return a.posIp == b.posIp.trimmed() && a.posPort == b.posPort && a.posFeedLines == b.posFeedLines &&
           a.posAutoCut == b.posAutoCut && a.winUseDefault == b.winUseDefault && a.winName == b.winName.trimmed();
}

}  // namespace

// load() uses the fields and the stack without null checks, so buildUi() has to come first.
ImpresorasScreen::ImpresorasScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ImpresorasScreen"));
    buildUi();
    load();
}

ImpresorasScreen::~ImpresorasScreen() = default;

QString ImpresorasScreen::validatePort(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("Requerido");
    // Port 0 is refused, unlike a feed of 0 lines: "0" and "65536" give the error, " 9100 " passes
    // because it was trimmed.
    return wholeInRange(t, 1, 65535) ? QString() : QStringLiteral("Puerto inválido");
}

QString ImpresorasScreen::validateFeedLines(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("Requerido");
    return wholeInRange(t, 0, 255) ? QString() : QStringLiteral("Valor inválido (0-255)");
}

void ImpresorasScreen::load() {
    loading_ = true;
    stack_->setCurrentIndex(0);
    try {
        // The settings are read whole before any field is touched, so a read that throws cannot
        // leave the form half filled.
        const PrinterSettings s = PrinterSettingsService::load();
        ip_->setText(s.posIp);
        port_->setText(QString::number(s.posPort));
        feed_->setText(QString::number(s.posFeedLines));
        autoCut_->setChecked(s.posAutoCut);
        useDefault_->setChecked(s.winUseDefault);
        name_->setText(s.winName);
    } catch (const std::exception&) {
        // The form keeps its defaults; the user may still write a fresh set.
        ToastService::show(this, QStringLiteral("No se pudo leer la configuración de impresoras."), true);
    }
    // toggled fires only on a change. The box starts checked, so loading a stored true sends no
    // signal and the name field would stay enabled without this line.
    name_->setEnabled(!useDefault_->isChecked());
    loading_ = false;
    stack_->setCurrentIndex(1);
}

bool ImpresorasScreen::save() {
    if (loading_) return false;
    // Both results are taken before the test, so a bad port does not short-circuit the feed check
    // and both rows are validated in one go.
    const bool portOk = portRow_->validate();
    const bool feedOk = feedRow_->validate();
    if (!portOk || !feedOk) return false;
    PrinterSettings s;
    s.posIp = ip_->text().trimmed();
    s.posPort = intOr(port_->text(), 9100);
    s.posFeedLines = intOr(feed_->text(), 6);
    s.posAutoCut = autoCut_->isChecked();
    s.winUseDefault = useDefault_->isChecked();
    s.winName = name_->text().trimmed();
    bool written = false;
    try {
        // The write counts only if the service reports success and a fresh read matches. A false
        // result skips the read, and an exception from either call ends in the same error toast.
        written = PrinterSettingsService::save(s) && sameSettings(PrinterSettingsService::load(), s);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        ToastService::show(this, QStringLiteral("No se pudo guardar la configuración de impresoras."), true);
        return false;
    }
    ToastService::show(this, QStringLiteral("Configuración de impresoras guardada"));
    return true;
}

bool ImpresorasScreen::loadingShown() const { return stack_->currentIndex() == 0; }

void ImpresorasScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    // First page added, so index 0; load() and loadingShown() rely on that position.
    stack_->addWidget(busy_indicator::makePage(stack_));

    auto* page = new QWidget(stack_);
    auto* pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(12, 8, 12, 8);
    auto* bar = new QHBoxLayout();
    bar->addWidget(makeScreenTitle(QStringLiteral("Impresoras"), page, false), 1);
    saveIcon_ = new QToolButton(page);
    saveIcon_->setIcon(MaterialIcons::icon(QStringLiteral("save"), palette().color(QPalette::ButtonText)));
    saveIcon_->setToolTip(QStringLiteral("Guardar"));
    saveIcon_->setAccessibleName(QStringLiteral("Guardar"));
    // The result of save() can be dropped here because it tells the user the outcome of a write
    // itself.
    connect(saveIcon_, &QToolButton::clicked, this, [this] { save(); });
    bar->addWidget(saveIcon_);
    pageCol->addLayout(bar);

    const ScrollPage body = makeScrollPage(page);
    QWidget* form = body.column;
    QVBoxLayout* col = body.layout;
    col->setSpacing(10);

    col->addWidget(impresorasHeading(QStringLiteral("Impresora POS (Red)"), form));
    ip_ = new QLineEdit(form);
    col->addWidget(new FormFieldRow(QStringLiteral("IP (ej: 192.168.1.100)"), ip_, form));

    auto* pair = new QHBoxLayout();
    port_ = new QLineEdit(form);
    // The hint only suggests a keyboard layout to input methods. It does not filter typed or
    // pasted text, which is why the row still needs a validator.
    port_->setInputMethodHints(Qt::ImhDigitsOnly);
    portRow_ = new FormFieldRow(QStringLiteral("Puerto (ej: 9100)"), port_, form);
    // The field is read when the validator runs, not when it is set, so it sees the current text.
    portRow_->setValidator([this] { return validatePort(port_->text()); });
    feed_ = new QLineEdit(form);
    feed_->setInputMethodHints(Qt::ImhDigitsOnly);
    feedRow_ = new FormFieldRow(QStringLiteral("Feed antes de cortar (líneas)"), feed_, form);
    feedRow_->setValidator([this] { return validateFeedLines(feed_->text()); });
    pair->addWidget(portRow_, 1);
    pair->addWidget(feedRow_, 1);
    col->addLayout(pair);

    autoCut_ = new QCheckBox(QStringLiteral("Corte automático"), form);
    autoCut_->setAccessibleName(QStringLiteral("Corte automático"));
    autoCut_->setChecked(true);
    col->addWidget(autoCut_);

    auto* divider = new QFrame(form);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
    col->addWidget(impresorasHeading(QStringLiteral("Impresora POS (sistema/USB)"), form));
    useDefault_ = new QCheckBox(QStringLiteral("Usar impresora predeterminada del sistema"), form);
    useDefault_->setAccessibleName(QStringLiteral("Usar impresora predeterminada del sistema"));
    // Checked before toggled is connected, so the name field stays enabled until load() sets it
    // explicitly.
    useDefault_->setChecked(true);
    col->addWidget(useDefault_);
    name_ = new QLineEdit(form);
    name_->setPlaceholderText(QStringLiteral("Ej: POS-80"));
    col->addWidget(new FormFieldRow(QStringLiteral("Nombre de impresora (opcional)"), name_, form));
    // The name is kept (and saved) while the default printer is used.
    connect(useDefault_, &QCheckBox::toggled, name_, [this](bool on) { name_->setEnabled(!on); });

    saveButton_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), QColor(Qt::white)),
                                  QStringLiteral("Guardar"), form);
    saveButton_->setAccessibleName(QStringLiteral("Guardar configuración de impresoras"));
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    col->addWidget(saveButton_);
    col->addStretch();

    pageCol->addWidget(body.scroll, 1);
    // Index 1, the page load() switches to whether or not the read succeeded.
    stack_->addWidget(page);
    outer->addWidget(stack_);
}

#include "moc_impresoras_screen.cpp"
