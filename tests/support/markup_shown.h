#pragma once

// Whether text that looks like markup shows as the characters it holds: in a label
// (plain, or rich with the text escaped) and in a tooltip (which Qt renders as rich text
// when it looks like markup).

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QString>
#include <QToolTip>
#include <QTextDocumentFragment>
#include <QWidget>

namespace vok::test {

// The tooltip a pointer resting at `at` on `w` brings up (a widget's own, or a table
// cell's on a view's viewport), as Qt shows it; empty when none shows.
inline QString shownToolTip(QWidget* w, QPoint at) {
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &help);
    const QString text = QToolTip::text();
    QToolTip::hideText();
    return text;
}

// What a label or tooltip shows: rich text as its rendered characters.
inline QString renderedText(const QString& text, bool rich) {
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Every label under `root` (shown, laid out and painted) that holds `text` shows its
// characters, and at least one does; no tooltip under it renders `text` as markup.
inline bool shownLiterally(QWidget* root, const QString& text) {
    if (!root->isVisible()) {
        root->resize(600, 400);
        root->show();
    }
    (void)root->grab();  // polishes, lays out and paints every label
    int found = 0;
    const QList<QWidget*> widgets = root->findChildren<QWidget*>() << root;
    for (QWidget* w : widgets) {
        const QString tip = w->toolTip();
        if (tip.contains(text) && renderedText(tip, Qt::mightBeRichText(tip)) != tip) return false;
        auto* l = qobject_cast<QLabel*>(w);
        if (!l) continue;
        const bool rich = l->textFormat() == Qt::RichText || l->textFormat() == Qt::MarkdownText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (l->textFormat() == Qt::MarkdownText && l->text().contains(text)) return false;
        if (renderedText(l->text(), rich).contains(text)) ++found;
        else if (l->text().contains(text)) return false;  // rendered as markup
    }
    return found > 0;
}

}  // namespace vok::test
