/*
 * Builds a stack page that shows the error of a failed read beside a retry button, and returns its
 * parts so the caller can set the error text later.
 */
#include "widgets/failed_page.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "widgets/busy_indicator.h"

void FailedPage::setError(const QString& error) const {
    text->setText(error);
    text->setAccessibleName(error);
}

FailedPage addFailedPage(QStackedWidget* stack, QObject* context, std::function<void()> retry, const QString& title) {
    const busy_indicator::RetryPage made = busy_indicator::makeRetryPage(stack, title, QString());
    made.text->setTextFormat(Qt::PlainText);
    stack->addWidget(made.page);
    QObject::connect(made.retry, &QPushButton::clicked, context, [retry = std::move(retry)] {
        // Calling an empty std::function throws, so without a retry the click does nothing.
        if (retry) retry();
    });
    return {made.page, made.text, made.retry, made.bar};
}
