#include "ui/LoopbackServer.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <utility>

#include <gtest/gtest.h>

namespace valdorn {

namespace {

// Only our own servers know the key, and nothing anywhere trusts the certificate.
constexpr char certificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIUAW4pDOfrY02aO4A5b3FXgHGcs6EwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTEyMTA4MDAxMFoYDzIxMjYxMDI4
MDgwMDEwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQs+w8w6+eNA3fxRIDAi8HYoBM81JQd5hm6a/NnoTHiJ+Jld8/JiGeg
nRvqggUGQvesAE5eWG0tzdOlvRscWK/Ro2QwYjAdBgNVHQ4EFgQUTp+m0D00eVSp
s6Dx52y7wPIbJ6UwHwYDVR0jBBgwFoAUTp+m0D00eVSps6Dx52y7wPIbJ6UwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC
ICSXqwoLKngADATF05nl3F0n5P7UyqRJi0Dr7zcg5XQrAiBp7JHflTpQvl5ePPvI
cVMUEwZTBMs6o2KsHBhfY6xV7Q==
-----END CERTIFICATE-----)";
constexpr char key[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgPm74QBw7w9GD7X6/
pCkwmiwSXeeT1F4e5YpgDRAU5RihRANCAAQs+w8w6+eNA3fxRIDAi8HYoBM81JQd
5hm6a/NnoTHiJ+Jld8/JiGegnRvqggUGQvesAE5eWG0tzdOlvRscWK/R
-----END PRIVATE KEY-----)";

}  // namespace

LoopbackServer::LoopbackServer(Answer answer, std::unique_ptr<QTcpServer> server)
    : answer_(std::move(answer)), server_(std::move(server)) {
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
        while (QTcpSocket* const connection = server_->nextPendingConnection())
            accept(connection);
    });
    server_->listen(QHostAddress::LocalHost);
}

void LoopbackServer::accept(QTcpSocket* connection) {
    QObject::connect(connection, &QTcpSocket::disconnected, server_.get(),
                     [this] { ++disconnections; });
    const auto head = std::make_shared<QByteArray>();
    QObject::connect(connection, &QTcpSocket::readyRead, server_.get(), [this, connection, head] {
        head->append(connection->readAll());
        if (!head->endsWith("\r\n\r\n"))
            return;
        ++requests;
        answer_(*connection, std::exchange(*head, QByteArray()));
    });
}

std::string LoopbackServer::url(const std::string& path, const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(server_->serverPort()) + path;
}

std::unique_ptr<QTcpServer> selfSignedServer() {
    auto tls = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate));
    configuration.setPrivateKey(QSslKey(key, QSsl::Ec));
    configuration.setAllowedNextProtocols(
        {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    tls->setSslConfiguration(configuration);
    return tls;
}

TrustInTheServer::TrustInTheServer() : before_(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration trusting = before_;
    trusting.addCaCertificate(QSslCertificate(certificate));
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TrustInTheServer::~TrustInTheServer() {
    QSslConfiguration::setDefaultConfiguration(before_);
}

LoopbackServer::Answer redirectTo(const std::string& url) {
    return always("HTTP/1.1 302 Found\r\nLocation: " + QByteArray::fromStdString(url) +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

LoopbackServer::Answer always(const QByteArray& bytes) {
    return [bytes](QTcpSocket& connection, const QByteArray&) {
        connection.write(bytes);
        connection.disconnectFromHost();
    };
}

void expectOnlyDefaultHeaders(const QByteArray& head) {
    for (const QByteArray& line : head.trimmed().split('\n').sliced(1)) {
        const QByteArray name = line.left(line.indexOf(':')).toLower();
        EXPECT_TRUE(QByteArrayList(
                        {"host", "connection", "accept-encoding", "accept-language", "user-agent"})
                        .contains(name))
            << name.toStdString();
    }
}

QByteArray httpAnswer(const QByteArray& status, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace valdorn
