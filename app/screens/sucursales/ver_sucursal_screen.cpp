#include "screens/sucursales/ver_sucursal_screen.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/sucursales/detalle_cai_dialog.h"
#include "services/sucursales_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/title_bar.h"

namespace {

const QStringList& verSucEtiquetas() {
    static const QStringList labels = {QStringLiteral("ID"),       QStringLiteral("Nombre"),
                                       QStringLiteral("Dirección"), QStringLiteral("Teléfono"),
                                       QStringLiteral("Email"),    QStringLiteral("CAI")};
    return labels;
}

}  // namespace

VerSucursalScreen::VerSucursalScreen(SucursalesService& service, const SessionView& session, qint64 id,
                                     QWidget* parent)
    : QWidget(parent), service_(service), session_(session), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar = makeBackTitleBar(QStringLiteral("Detalle de Sucursal"), this, TitlePlace::BesideBack);
    QHBoxLayout* bar = titleBar.row;
    QToolButton* atras = titleBar.back;
    editar_ = makeBarButton(QStringLiteral("edit"), QStringLiteral("Editar"), this);
    bar->addWidget(editar_);
    col->addLayout(bar);

    pages_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(pages_, 240, QStringLiteral("Cargando sucursal"));
    pages_->addWidget(loadingPage_);
    // A failed read: its error and "Reintentar" in place of the cards.
    failedPage_ = new QWidget(pages_);
    auto* fl = new QVBoxLayout(failedPage_);
    fl->addStretch();
    errorText_ = new QLabel(failedPage_);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), failedPage_);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    retry_->setAutoDefault(false);
    fl->addWidget(errorText_);
    fl->addWidget(retry_, 0, Qt::AlignHCenter);
    fl->addStretch();
    pages_->addWidget(failedPage_);
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* pcol = new QVBoxLayout(page);
    pcol->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(page);
    grid_ = new QGridLayout(content_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(12);
    for (const QString& label : verSucEtiquetas()) {
        auto* card = new QFrame(content_);
        card->setFrameShape(QFrame::StyledPanel);
        card->setAccessibleName(label);
        auto* cc = new QVBoxLayout(card);
        auto* l = new QLabel(label, card);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        auto* v = new QLabel(card);
        v->setWordWrap(true);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->setAccessibleName(label);
        cc->addWidget(l);
        cc->addWidget(v);
        cards_ << card;
        values_ << v;
    }
    QFrame* caiCard = cards_.last();
    verCai_ = new QPushButton(MaterialIcons::icon(QStringLiteral("visibility"), themeIconColor(), 18),
                              QStringLiteral("Ver CAI"), caiCard);
    verCai_->setAccessibleName(QStringLiteral("Ver CAI"));
    verCai_->setFlat(true);
    verCai_->setAutoDefault(false);
    caiCard->layout()->addWidget(verCai_);
    content_->installEventFilter(this);
    pcol->addWidget(content_);
    pcol->addStretch();
    scroll->setWidget(page);
    recordPage_ = scroll;
    pages_->addWidget(scroll);
    col->addWidget(pages_, 1);

    connect(atras, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/sucursales")); });
    connect(editar_, &QToolButton::clicked, this, [this] {
        if (session_.hasPermission(QStringLiteral("sucursales.editar")))
            Navigator::go(QStringLiteral("/sucursales/editar/") + QString::number(id_));
    });
    connect(verCai_, &QPushButton::clicked, this, [this] { verCai(); });
    connect(retry_, &QPushButton::clicked, this, [this] { _cargar(); });

    placeCards();
    refresh();
    _cargar();
}

bool VerSucursalScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) {
        const bool dos = content_->width() > kDosPorFila;
        if (dos != dosPorFila_) {
            dosPorFila_ = dos;
            placeCards();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VerSucursalScreen::placeCards() {
    for (QFrame* c : cards_) grid_->removeWidget(c);
    const int porFila = dosPorFila_ ? 2 : 1;
    for (int i = 0; i < cards_.size(); ++i) grid_->addWidget(cards_[i], i / porFila, i % porFila);
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, dosPorFila_ ? 1 : 0);
}

QCoro::Task<void> VerSucursalScreen::_cargar() {
    QPointer<VerSucursalScreen> self(this);
    loading_ = true;
    refresh();
    std::optional<Json> leida;
    QString error;
    try {
        auto read = service_.obtenerSucursal(id_);
        leida = co_await std::move(read);
    } catch (const std::exception& e) {
        error = apiErrorText(e);
    }
    if (!self) co_return;
    loading_ = false;
    if (!error.isEmpty()) ToastService::show(this, QStringLiteral("Error cargando sucursal: ") + error, true);
    error_ = error.isEmpty() ? QString() : QStringLiteral("Error cargando sucursal: ") + error;
    if (leida) sucursal_ = std::move(leida);
    refresh();
}

QWidget* VerSucursalScreen::currentPage() const { return pages_->currentWidget(); }

DetalleCaiDialog* VerSucursalScreen::verCai() {
    if (!sucursal_) return nullptr;
    return DetalleCaiDialog::mostrar(this, fieldOrNull(*sucursal_, "cai"));
}

QString VerSucursalScreen::valor(const QString& label) const {
    const int i = static_cast<int>(verSucEtiquetas().indexOf(label));
    return i < 0 ? QString() : values_[i]->text();
}

void VerSucursalScreen::refresh() {
    editar_->setVisible(session_.hasPermission(QStringLiteral("sucursales.editar")));
    if (loading_) {
        pages_->setCurrentWidget(loadingPage_);
        return;
    }
    if (!sucursal_) {
        errorText_->setText(error_);
        pages_->setCurrentWidget(failedPage_);
        return;
    }
    const Json& s = *sucursal_;
    const char* keys[] = {"id", "nombre", "direccion", "telefono", "email"};
    for (int i = 0; i < 5; ++i) values_[i]->setText(json_readers::textAt(s, keys[i]));
    const Json& cai = fieldOrNull(s, "cai");
    const bool conCai = sucursal_cai::elegir(cai).has_value();
    const QString resumen = sucursal_cai::resumen(cai);
    values_[5]->setText(resumen.isEmpty() ? QStringLiteral("—") : resumen);
    // Named by its card's label, read with its value.
    for (QLabel* v : values_) v->setAccessibleDescription(v->text());
    verCai_->setVisible(conCai);
    pages_->setCurrentWidget(recordPage_);
}

#include "moc_ver_sucursal_screen.cpp"
