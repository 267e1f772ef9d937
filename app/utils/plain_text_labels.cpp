#include "utils/plain_text_labels.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QWidget>

#include "utils/display_text.h"

namespace {

// Qt's tooltip window is a label too; what it shows is the tooltip's own business.
void plainUnlessMarked(QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || label->windowType() == Qt::ToolTip) return;
    if (label->textFormat() == Qt::AutoText) label->setTextFormat(Qt::PlainText);
}

// Shows the tooltip Qt would show for `event` on `watched` (the widget's own, or the
// cell's under the pointer of a table's viewport) as its characters when it looks like
// markup the code did not mark as its own; false leaves the event to Qt.
bool plainToolTipShown(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    QString text;
    QRect area;
    if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget()); view && view->viewport() == widget) {
        const QModelIndex index = view->indexAt(help->pos());
        if (!index.isValid()) return false;
        text = index.data(Qt::ToolTipRole).toString();
        area = view->visualRect(index);
    } else {
        text = widget->toolTip();
    }
    if (text.isEmpty() || !Qt::mightBeRichText(text) || text.startsWith(QLatin1String("<qt>")) ||
        text.startsWith(QLatin1String("<html>")))
        return false;
    QToolTip::showText(help->globalPos(), display_text::plainToolTip(text), widget, area);
    return true;
}

class PlainTextLabelFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) plainUnlessMarked(watched);
        if (event->type() == QEvent::ToolTip && plainToolTipShown(watched, event)) return true;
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
