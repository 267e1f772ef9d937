#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace vok::test {

// Everything a user can read on a page: visible labels (rich text as plain), button
// texts, field texts, the entries of menus and every cell of a visible item view.
inline QStringList shownTexts(QWidget* root) {
    QStringList out;
    auto plain = [](const QString& t) {
        if (!Qt::mightBeRichText(t)) return t;
        QTextDocument doc;
        doc.setHtml(t);
        return doc.toPlainText();
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) out << plain(l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w)) out << e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            const QAbstractItemModel* m = v->model();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data(Qt::DisplayRole).toString();
        }
    }
    return out;
}

// The visible button of `root` with this text, or none.
inline QAbstractButton* visibleButton(QWidget* root, const QString& text) {
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(root) && b->text() == text) return b;
    return nullptr;
}

}  // namespace vok::test
