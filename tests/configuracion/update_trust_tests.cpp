/*
 * Checks the two decisions that guard an update: whether an address may be used, and whether a
 * signature fits a digest and a key. Both are plain functions without shared state, so the tables
 * need no fixture. Refusals come back as a text giving the reason, and an empty text means
 * accepted.
 */
#include <QTest>
#include <QUrl>

#include "core/update_trust.h"
#include "support/test_registry.h"

namespace {

// A key pair made for these tests (its private half is not kept) and its signature of
// the digest below.
constexpr char kTrustKey[] = "sTSGAToghIkrFKMwEKxaPe+QkJFefzPPsoDbjNEAAO4=";
// The signature below belongs to this digest and the key above, so the three can only be replaced
// together.
constexpr char kTrustDigest[] = "8457870d5af73f1103d24ec2c7f8324d3ca9dfa1ba94a946d23423c4791fa934";
constexpr char kTrustSignature[] =
    "mQ4dZCFXdsEbMdw3TYZMAVD6RjW46zO5q5wKP0KMI8XPkc8Mr6x7GtItRdbFN2fqY3mNT6fGbAvIOz4DymMeCg==";

}  // namespace

class UpdateTrustTest : public QObject {
    Q_OBJECT
private slots:
    // Plain http passes only for the machine itself; a private network address is refused like any
    // other. The host must match as a whole: "127.0.0.1.example.com" merely begins like loopback.
    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://actualizaciones.example.com/updates" << true;
        QTest::newRow("http elsewhere") << "http://actualizaciones.example.com/updates" << false;
        QTest::newRow("http on a private network") << "http://192.168.1.10/updates" << false;
        QTest::newRow("loopback") << "http://127.0.0.1:8787/updates" << true;
        QTest::newRow("localhost") << "http://localhost:8787/updates" << true;
        QTest::newRow("loopback v6") << "http://[::1]:8787/updates" << true;
        QTest::newRow("a name that starts like loopback") << "http://127.0.0.1.example.com/updates" << false;
        QTest::newRow("ftp") << "ftp://example.com/updates" << false;
        QTest::newRow("no address") << "" << false;
    }
    void addresses() {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(update_trust::addressAllowed(QUrl(address)), allowed);
        // The two functions must agree: there is a reason exactly when the address is not allowed.
        QCOMPARE(update_trust::addressRefusal(address).isEmpty(), allowed);
    }

    void signatures_data() {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        const QString d = QString::fromLatin1(kTrustDigest), s = QString::fromLatin1(kTrustSignature),
                      k = QString::fromLatin1(kTrustKey);
        QTest::newRow("valid") << d << s << k << true;
        // Hex digits may be in either case and blanks around them are ignored, so this is still
        // the same digest.
        QTest::newRow("digest in capitals, blanks around") << QStringLiteral(" ") + d.toUpper() + QStringLiteral(" ") << s << k
                                                           << true;
        QTest::newRow("another digest") << QString(64, QLatin1Char('0')) << s << k << false;
        QString flipped = s;
        // Picks a letter that is sure to differ: here the fourth character is "d" and becomes "A".
        // The text stays valid base64, so the row tests the signature check and not the decoding.
        flipped[3] = flipped[3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QTest::newRow("a changed signature") << d << flipped << k << false;
        QTest::newRow("signature not base64") << d << QStringLiteral("firma!") << k << false;
        // Four base64 characters hold only 3 bytes, so this is refused for its length.
        QTest::newRow("a short key") << d << s << QStringLiteral("AAAA") << false;
        QTest::newRow("another key") << d << s << QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=") << false;
    }
    void signatures() {
        QFETCH(QString, digest);
        QFETCH(QString, signature);
        QFETCH(QString, key);
        QFETCH(bool, valid);
        const QString why = update_trust::verifySignature(digest, signature, key);
        // The reason is printed on a mismatch, which tells which check refused the row.
        QVERIFY2(why.isEmpty() == valid, qPrintable(why));
    }
};

VOK_TEST(UpdateTrustTest)
#include "update_trust_tests.moc"
