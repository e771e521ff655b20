#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace velmorant::test {

// OpenSSL's verdict on a DER ECDSA P-256 / SHA-256 signature under an uncompressed public point.
bool verifyP256Signature(const QByteArray &publicKey, const QByteArray &message, const QByteArray &derSignature);

// A local stand-in for the maker's service API on 127.0.0.1 (random port). It answers the
// activation request and verification, the order lookup and the preference GET and PATCH,
// logs every request, and checks every signed request: the canonical text rebuilt from the
// request line (path, "?", raw query), the timestamp and nonce headers and the SHA-256 of the
// received body, verified against the public key sent with that installation's activation.
// A signature that does not verify, a nonce it has seen before, or (when `clockSeconds` is set) a
// timestamp other than those whole seconds is answered 401. Each challenge e-mails its own code,
// kept in mails(), and is accepted once. It also answers the admin-panel question (unsigned, or
// signed and then verified like the others), presence reports (204) and quote events (202, only
// with "X-Firebase-AppCheck" equal to `attestationToken`, else 401).
class FakeServiceAPI : public QAbstractHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and raw query, as on the request line
        QString path;
        QByteArray rawQuery;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        std::optional<QString> installationID; // set when the signature verified

        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
        // The query item's value, percent-decoded only ("+" stays "+"); an item without "=" reads
        // as an empty text, a missing one as nothing.
        std::optional<QString> queryItem(const QString &name) const;
        QJsonObject json() const;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // sent as "Location" when set
    };
    // A code the service "e-mailed" with the challenge it belongs to.
    struct Mail
    {
        QString emailAddress;
        QString challengeID;
        QString code;
    };
    using Handler = std::function<Reply(Request &)>;

    FakeServiceAPI();

    QUrl baseURL() const;
    const std::vector<Request> &requests() const { return m_requests; }
    // The requests to one path, in order.
    std::vector<Request> requestsTo(const QString &path) const;

    // The next request to this method and path is answered with these, ahead of its handler
    // (after the signature check of a signed route). A status of 0 never answers.
    void script(const QByteArray &method, const QString &path, int status, const QByteArray &body = {});
    void script(const QByteArray &method, const QString &path, int status, const QJsonObject &body);
    void script(const QByteArray &method, const QString &path, Reply reply);
    // The next `count` requests to this method and path are answered with this status.
    void answerNext(const QByteArray &method, const QString &path, int count, int status);
    // Adds or replaces an endpoint; a signed one answers 401 unless the signature verifies.
    void route(const QByteArray &method, const QString &path, Handler handler, bool isSigned = false);

    // The installation whose key verifies this request's signature headers, if any.
    std::optional<QString> verifySignedRequest(const Request &request) const;
    // Forgets an installation, so its signed requests are answered 401.
    void revoke(const QString &installationID) { m_installations.erase(installationID); }
    std::optional<QByteArray> publicKey(const QString &installationID) const;

    // The code the next challenge e-mails; each challenge accepts only its own.
    QString code = QStringLiteral("123456");
    const std::vector<Mail> &mails() const { return m_mails; }
    // Set: signed requests must carry these seconds since 1970 as their timestamp.
    std::function<qint64()> clockSeconds;
    QByteArray attestationToken = "attestation-token";
    QJsonObject orderLookupReply; // tests/fixtures/service/order-lookup.json
    QJsonObject preferencesReply; // tests/fixtures/service/notification-preferences.json
    QJsonObject adminPanelReply { { "adminPanelAllowed", false } };

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        Handler handler;
        bool isSigned = false;
    };
    struct Challenge
    {
        QString serialNumber;
        QByteArray publicKey;
        QString code;
    };

    // The signature verified, with a fresh nonce and (when checked) the clock's timestamp.
    std::optional<QString> acceptSignedRequest(const Request &request);

    Reply requestActivation(Request &request);
    Reply verifyActivation(Request &request);
    Reply adminPanelAccess(Request &request);

    quint16 m_port = 0;
    std::vector<Request> m_requests;
    std::map<QPair<QByteArray, QString>, Route> m_routes;
    std::map<QPair<QByteArray, QString>, std::deque<Reply>> m_scripts;
    std::map<QString, Challenge> m_challenges;
    std::map<QString, QByteArray> m_installations; // installation ID → public key
    std::set<QByteArray> m_nonces;
    std::vector<Mail> m_mails;
    int m_issued = 0;
};

} // namespace velmorant::test
