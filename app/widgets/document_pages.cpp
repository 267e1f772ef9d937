/*
 * Builds the three pages of a document screen on one stack and returns pointers to the parts the
 * screen fills or switches. The widgets belong to the Qt parent tree, so the returned struct owns
 * nothing.
 */
#include "widgets/document_pages.h"

#include <QFrame>
#include <QStackedWidget>
#include <QVBoxLayout>

DocumentPages makeDocumentPages(QWidget* screen, const QString& failedTitle, const QString& failedText) {
    DocumentPages d;
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    d.stack = new QStackedWidget(screen);
    outer->addWidget(d.stack);
    // The pages must be added in the order of kLoading, kFailed and kDocument, which are their
    // indexes in the stack. The first one added is the one shown at the start.
    d.stack->addWidget(busy_indicator::makePage(d.stack));
    d.failed = busy_indicator::makeRetryPage(d.stack, failedTitle, failedText);
    d.stack->addWidget(d.failed.page);
    d.document = new QWidget(d.stack);
    d.column = new QVBoxLayout(d.document);
    d.column->setContentsMargins(0, 0, 0, 0);
    d.column->setSpacing(0);
    d.bar = busy_indicator::makePrimaryBar(d.document);
    d.column->addWidget(d.bar.bar);
    d.stack->addWidget(d.document);
    return d;
}
