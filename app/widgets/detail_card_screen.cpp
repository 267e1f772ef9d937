/*
 * Loads one record by id and shows it on a card, with pages for the busy, failed and not-found
 * states. cargar() writes the outcome into state_ and refresh() derives the visible page and the
 * edit button from it, so a state change shows only after refresh(). The constructor starts the
 * first read, and the retry signal runs the same path again.
 */
#include "widgets/detail_card_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "widgets/busy_indicator.h"
#include "widgets/detail_card.h"
#include "widgets/record_pages.h"
#include "widgets/title_bar.h"

DetailCardScreen::DetailCardScreen(Setup setup, const SessionView& session, qint64 id, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const QColor ink = palette().color(QPalette::ButtonText);
    const BackTitleBar bar = makeBackTitleBar(setup_.title, this, TitlePlace::RestOfRow, 20, ink);
    back_ = bar.back;
    connect(back_, &QToolButton::clicked, this, [this] { Navigator::go(setup_.listPath); });
    if (session.hasPermission(setup_.editPermission)) {
        editar_ = makeBarButton(QStringLiteral("edit"), QStringLiteral("Editar"), this, 20, ink);
        bar.row->addWidget(editar_);
        connect(editar_, &QToolButton::clicked, this, [this] {
            // The loaded record's own id; the route's when the answer carries none that reads.
            const qint64 id =
                json_readers::tolerantInteger(json_readers::field(state_.record, "id")).value_or(id_);
            // The path must end in a slash: "/mesas/editar/" and id 7 give "/mesas/editar/7".
            Navigator::go(setup_.editPath + QString::number(id));
        });
    }
    col->addLayout(bar.row);

    pages_ = new RecordPages(setup_.notFound, this);
    QStringList labels;
    for (const Field& f : setup_.fields) labels << f.label;
    // Created without a parent; placeOnPage() on the next line gives it one.
    card_ = new DetailCard(labels);
    pages_->setRecordPage(card_->placeOnPage(pages_));
    col->addWidget(pages_, 1);
    connect(pages_, &RecordPages::retryRequested, this, [this] { cargar(); });

    // Must come last: the coroutine runs at once up to its first suspension, and its refresh()
    // already uses pages_ and editar_. Dropping the returned task does not stop it.
    cargar();
}

DetailCardScreen::~DetailCardScreen() = default;

QWidget* DetailCardScreen::currentPage() const { return pages_->currentWidget(); }

QWidget* DetailCardScreen::loadingPage() const { return pages_->loadingPage(); }

QLabel* DetailCardScreen::notFoundLabel() const { return pages_->notFoundLabel(); }

QLabel* DetailCardScreen::nombreLabel() const { return card_->titleLabel(); }

QStringList DetailCardScreen::lineas() const { return card_->lines(); }

QCoro::Task<void> DetailCardScreen::cargar() {
    // The screen can be destroyed while the read is pending. Each resumption tests this pointer
    // before it touches a member.
    QPointer<DetailCardScreen> self(this);
    state_.cargando = true;
    // Clearing the old error before refresh() lets a retry show the busy page instead of the
    // previous failure.
    state_.error.clear();
    refresh();
    try {
        QCoro::Task<Json> request = setup_.read(id_);
        const Json reply = co_await std::move(request);
        if (!self) co_return;
        state_.record = json_readers::objectReply(reply);
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = setup_.errorPrefix + apiErrorText(e);
        ToastService::show(this, texto, true);
        // Only a record the backend says is missing is "not found".
        if (!isNotFoundError(e)) state_.error = texto;
    }
    if (!self) co_return;
    state_.cargando = false;
    refresh();
}

void DetailCardScreen::refresh() {
    // The record starts as null, so a failed first read leaves this false. Together with an empty
    // error that means "not found"; with a text it means a failed read.
    const bool cargado = state_.record.is_object();
    if (editar_) editar_->setVisible(!state_.cargando && cargado);
    // Goes on only when there is a record to show; the card is filled first and its page brought
    // up last, so old or empty texts are not seen.
    if (!pages_->showUnlessFound(state_.cargando, cargado, state_.error)) return;
    const Json* nombre = json_readers::field(state_.record, "nombre");
    card_->setTitle(nombre ? json_readers::textForm(*nombre) : QStringLiteral("-"));
    QStringList values;
    for (const Field& f : setup_.fields) values << json_readers::textOrDash(state_.record, f.key);
    card_->setValues(values);
    pages_->showRecord();
}

#include "moc_detail_card_screen.cpp"
