/*
 * Keeps a band with an error text and a retry button in step with a read. follow() ties it to a
 * LookupLoader, whose changes refresh the band and whose retry() the button calls. readShownOn()
 * shows the course of a single coroutine read on the band, but leaves acting on retryRequested to
 * its caller.
 */
#include "widgets/retry_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "core/api_error.h"
#include "core/lookup_loader.h"
#include "core/toast_service.h"

RetryBar::RetryBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);  // the backend's message, never markup
    label_->setWordWrap(true);
    label_->setProperty("variant", QStringLiteral("error"));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label_, 1);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), this);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    // Otherwise Enter in a dialog could press this button.
    retry_->setAutoDefault(false);
    row->addWidget(retry_, 0, Qt::AlignVCenter);
    connect(retry_, &QPushButton::clicked, this, &RetryBar::retryRequested);
    hide();
}

void RetryBar::setError(const QString& text) {
    label_->setText(text);
    label_->setAccessibleName(text);
    setVisible(!text.isEmpty());
    if (text.isEmpty()) retry_->setEnabled(true);
}

QString RetryBar::error() const { return label_->text(); }

void RetryBar::setRetrying(bool retrying) { retry_->setEnabled(!retrying); }

void RetryBar::follow(LookupLoader* lookup) {
    auto show = [this, lookup] {
        setError(lookup->failed() ? lookup->error() : QString());
        // Comes after setError(), which enables the button when the text is empty, so that a
        // lookup still loading keeps it off.
        setRetrying(lookup->loading());
    };
    connect(lookup, &LookupLoader::changed, this, show);
    connect(this, &RetryBar::retryRequested, lookup, [lookup] { lookup->retry(); });
    // Calls the lambda above, not QWidget::show(), to take on the lookup's present state.
    show();
}

#include "moc_retry_bar.cpp"

// `bar` must not be null. `read` is taken by value so that a lambda's captures live in this
// coroutine's frame while it waits.
QCoro::Task<std::optional<Json>> readShownOn(RetryBar* bar, std::function<QCoro::Task<Json>()> read, QString prefix) {
    QPointer<RetryBar> self(bar);
    bar->setRetrying(true);
    try {
        auto task = read();
        Json reply = co_await std::move(task);
        if (!self) co_return std::nullopt;
        bar->setRetrying(false);
        bar->setError(QString());
        co_return reply;
    } catch (const std::exception& e) {
        if (!self) co_return std::nullopt;
        const QString text = prefix + apiErrorText(e);
        bar->setRetrying(false);
        bar->setError(text);
        ToastService::show(bar, text, true);
    }
    co_return std::nullopt;
}
