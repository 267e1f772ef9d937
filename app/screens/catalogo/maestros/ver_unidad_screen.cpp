/*
 * Loads one unit by its id and shows it read-only. The constructor builds the widgets, draws the
 * loading state and starts cargar, which awaits the service, stores the outcome and calls refresh.
 * refresh chooses what to show from loading_, unidad_ and error_ alone, so whoever changes one of
 * them must call it afterwards. Both back buttons lead to the unit list.
 */
#include "screens/catalogo/maestros/ver_unidad_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "services/unidades_service.h"
#include "widgets/record_pages.h"
#include "widgets/title_bar.h"

namespace {

void verUnidadGo() {
    Navigator::go(QStringLiteral("/unidades"));
}

// Adds a row with a bold caption and an empty value, and returns the value label for refresh to
// fill. Plain text keeps markup in the backend's values from being rendered.
QLabel* verUnidadFila(const QString& label, QWidget* parent, QVBoxLayout* col) {
    auto* row = new QHBoxLayout();
    auto* l = new QLabel(label, parent);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    auto* value = new QLabel(parent);
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(l);
    row->addWidget(value, 1);
    col->addLayout(row);
    return value;
}

}  // namespace

VerUnidadScreen::VerUnidadScreen(UnidadesService& service, qint64 id, QWidget* parent)
    : QWidget(parent), service_(service), unidadId_(id) {
    auto* col = new QVBoxLayout(this);
    const BackTitleBar bar = makeBackTitleBar(QStringLiteral("Detalle de Unidad"), this, TitlePlace::RestOfRow, 22,
                                              palette().color(QPalette::ButtonText));
    back_ = bar.back;
    bar.row->addSpacing(back_->sizeHint().width());  // keeps the title centred
    col->addLayout(bar.row);

    pages_ = new RecordPages(QStringLiteral("No se encontró la unidad"), this);
    // cargar does not raise loading_ itself, so it is set and drawn here before the new request
    // starts.
    connect(pages_, &RecordPages::retryRequested, this, [this] {
        loading_ = true;
        refresh();
        cargar();
    });
    auto* page = new QWidget(pages_);
    auto* pageCol = new QVBoxLayout(page);
    card_ = new QFrame(page);
    card_->setObjectName(QStringLiteral("UnidadCard"));
    // The selector ties the border to this one frame; without it the style would also reach the
    // labels inside, since QLabel is a QFrame.
    card_->setStyleSheet(QStringLiteral("#UnidadCard { border: 1px solid palette(mid); border-radius: 10px; }"));
    card_->setMaximumWidth(640);
    auto* cardCol = new QVBoxLayout(card_);
    cardCol->setContentsMargins(16, 16, 16, 16);
    nombre_ = new QLabel(card_);
    nombre_->setTextFormat(Qt::PlainText);
    QFont big = nombre_->font();
    big.setPointSize(22);
    big.setBold(true);
    nombre_->setFont(big);
    cardCol->addWidget(nombre_);
    id_ = verUnidadFila(QStringLiteral("ID: "), card_, cardCol);
    simbolo_ = verUnidadFila(QStringLiteral("Símbolo: "), card_, cardCol);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    volver_ = new QPushButton(QStringLiteral("Volver"), card_);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    buttons->addWidget(volver_);
    cardCol->addLayout(buttons);
    pageCol->addWidget(card_);
    pageCol->addStretch();
    pages_->setRecordPage(page);
    col->addWidget(pages_, 1);

    connect(back_, &QToolButton::clicked, this, [] { verUnidadGo(); });
    connect(volver_, &QPushButton::clicked, this, [] { verUnidadGo(); });
    // These two come last because both use the labels and pages built above. The first draws the
    // loading state, as loading_ starts out true.
    refresh();
    cargar();
}

QWidget* VerUnidadScreen::currentPage() const { return pages_->currentWidget(); }

QLabel* VerUnidadScreen::notFoundLabel() const { return pages_->notFoundLabel(); }

QWidget* VerUnidadScreen::failedPage() const { return pages_->failedPage(); }

QLabel* VerUnidadScreen::failedLabel() const { return pages_->failedLabel(); }

QCoro::Task<void> VerUnidadScreen::cargar() {
    // The screen can be destroyed while the request is in flight. The service and the id are
    // therefore copied to locals, and no member is touched after the wait until `self` has been
    // tested.
    QPointer<VerUnidadScreen> self(this);
    UnidadesService& service = service_;
    const qint64 id = unidadId_;
    std::optional<Json> record;
    QString error;
    try {
        auto task = service.obtenerUnidad(id);
        const Json reply = co_await std::move(task);
        record = json_readers::objectReply(reply);
    } catch (const std::exception& e) {
        // Only a unit the backend says is missing is "not found"; any other failure says
        // why, with "Reintentar". No toast.
        if (!isNotFoundError(e)) error = QStringLiteral("Error cargando unidad: ") + apiErrorText(e);
    }
    if (!self) co_return;
    // A failed load never discards a unit that is already shown: with no new record and unidad_
    // set, the old one stays and the next line drops the error. That line reads unidad_, so it has
    // to follow this one. No unit and an empty error together stand for "not found".
    if (record || !unidad_) unidad_ = std::move(record);
    error_ = unidad_ ? QString() : error;
    loading_ = false;
    refresh();
}

void VerUnidadScreen::refresh() {
    // Only a true result lets the lines below run, and they dereference unidad_ without a test of
    // their own.
    if (!pages_->showUnlessFound(loading_, unidad_.has_value(), error_)) return;
    nombre_->setText(json_readers::textAt(*unidad_, "nombre"));
    id_->setText(json_readers::textAt(*unidad_, "id", QStringLiteral("-")));
    simbolo_->setText(json_readers::textAt(*unidad_, "simbolo", QStringLiteral("-")));
    pages_->showRecord();
}

#include "moc_ver_unidad_screen.cpp"
