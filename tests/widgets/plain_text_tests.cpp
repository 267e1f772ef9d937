// Text from the backend, a notification server or the user shows as the characters it
// holds in every shared piece: markup in a name is neither rendered nor fetched.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTextDocumentFragment>
#include <QTest>
#include <QVBoxLayout>

#include "services/ntfy_notification_service.h"
#include "shell/notification_bell.h"
#include "shell/toast_host.h"
#include "support/markup_shown.h"
#include "support/test_registry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/detail_card.h"
#include "widgets/form_field_row.h"
#include "widgets/label_value_rows.h"
#include "widgets/record_card.h"
#include "widgets/records/record_view_screen.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

using vok::test::shownLiterally;

// A listener the markup's picture points at: nothing may connect to it.
struct PictureServer {
    QTcpServer server;
    PictureServer() { server.listen(QHostAddress::LocalHost); }
    QString markup() const {
        return QStringLiteral("<b>x</b><img src=http://127.0.0.1:%1/>").arg(server.serverPort());
    }
    bool contacted() {
        QTest::qWait(100);
        return server.hasPendingConnections() || server.waitForNewConnection(50);
    }
};

}  // namespace

class PlainTextTest : public QObject {
    Q_OBJECT
private slots:
    void sharedPiecesShowMarkupAsText() {
        PictureServer pictures;
        QVERIFY(pictures.server.isListening());
        const QString name = pictures.markup();

        RecordCard card(name);
        card.addLine(name);
        card.addChip(name);
        QVERIFY(shownLiterally(&card, name));
        QCOMPARE(card.titleLabel()->text(), name);

        QWidget rowsOwner;
        auto* column = new QVBoxLayout(&rowsOwner);
        LabelValueRows rows;
        rows.addGrid(&rowsOwner, column, {name, QStringLiteral("Nombre")});
        rows.setValue(QStringLiteral("Nombre"), name);
        QVERIFY(shownLiterally(&rowsOwner, name));

        QFrame headed;
        auto* headedColumn = new QVBoxLayout(&headed);
        CardHeading heading(&headed, new QPushButton(QStringLiteral("Editar"), &headed), 400);
        headedColumn->addLayout(heading.layout());
        heading.title()->setText(name);
        QVERIFY(shownLiterally(&headed, name));

        DetailCard detail({QStringLiteral("Nombre")});
        detail.setTitle(name);
        detail.setValues({name});
        QVERIFY(shownLiterally(&detail, name));

        // A dialog's heading and question, a failed read's message, a field's error and a
        // record view's text blocks: each may carry a record's name or the backend's words.
        ConfirmDialog confirm(name, name, QStringLiteral("Cancelar"), QStringLiteral("Aceptar"), nullptr);
        QVERIFY(shownLiterally(&confirm, name));

        QWidget failed;
        auto* failedColumn = new QVBoxLayout(&failed);
        auto* bar = new RetryBar(&failed);
        failedColumn->addWidget(bar);
        bar->setError(name);
        auto* row = new FormFieldRow(QStringLiteral("Nombre"), new QLineEdit, &failed);
        failedColumn->addWidget(row);
        row->setError(name);
        QStandardItemModel empty;
        auto* view = new TableCardsView(&empty, &failed);
        failedColumn->addWidget(view);
        view->setError(name);
        record_view_parts::parrafo(&failed, failedColumn, QStringLiteral("Notas"), name, QStringLiteral("Notas"));
        QVERIFY(shownLiterally(&failed, name));
        int plain = 0;
        for (QLabel* l : failed.findChildren<QLabel*>()) plain += l->text() == name;
        QCOMPARE(plain, 4);

        QWidget window;
        auto* host = new ToastHost(&window);
        host->showMessage(name, ToastHost::Kind::Error);
        QVERIFY(shownLiterally(&window, name));

        // A table cell's tooltip, which Qt would render as rich text, shows the characters.
        RowsTableModel model;
        model.setColumns({{QStringLiteral("Nombre"), [](const Json& r) { return QString::fromStdString(r["n"].get<std::string>()); }}});
        model.setRows(Json::array({{{"n", name.toStdString()}}}));
        const QModelIndex cell = model.index(0, 0);
        QCOMPARE(model.data(cell, Qt::DisplayRole).toString(), name);
        // QToolTip renders what looks like markup: the tip reads back as the name itself.
        const QString tip = model.data(cell, Qt::ToolTipRole).toString();
        QVERIFY(!tip.contains(QStringLiteral("<img")));
        QCOMPARE(QTextDocumentFragment::fromHtml(tip).toPlainText(), name);

        QVERIFY(!pictures.contacted());
    }

    // A notification's title, message, topic and tags are whatever a publisher wrote.
    void aNotificationShowsItsTitleAsText() {
        PictureServer pictures;
        NtfyNotificationItem item;
        item.id = QStringLiteral("1");
        item.topic = QStringLiteral("ventas");
        item.title = QStringLiteral("<img src=http://127.0.0.1:%1/>").arg(pictures.server.serverPort());
        item.message = pictures.markup();
        item.tags = {pictures.markup()};
        item.time = QDateTime(QDate(2026, 3, 31), QTime(19, 0), Qt::UTC);
        NtfyNotificationCard card(item, nullptr);
        card.setTopicLabel(pictures.markup());
        QVERIFY(shownLiterally(&card, item.title));
        QVERIFY(shownLiterally(&card, pictures.markup()));
        QVERIFY(!pictures.contacted());
    }
};

VOK_TEST(PlainTextTest)

#include "plain_text_tests.moc"
