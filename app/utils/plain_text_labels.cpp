#include "utils/plain_text_labels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

// Qt's tooltip window is a label too; what it shows is the tooltip's own business.
void plainUnlessMarked(QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || label->windowType() == Qt::ToolTip) return;
    if (label->textFormat() == Qt::AutoText) label->setTextFormat(Qt::PlainText);
}

class PlainTextLabelFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) plainUnlessMarked(watched);
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

namespace plain_text_labels {

void install() {
    static bool installed = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || installed) return;
    installed = true;
    app->installEventFilter(new PlainTextLabelFilter(app));
    // Labels polished before the rule came.
    for (QWidget* widget : QApplication::allWidgets()) plainUnlessMarked(widget);
}

}  // namespace plain_text_labels
