// The test server's own checks, through a real HTTP client in the same
// event loop, as the browser tests will use it.

#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <vector>

using orvane::test::TestHttpServer;

namespace {

struct Reply {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray contentLength;
    QByteArray connection;
    QUrl finalUrl;
};

// Takes a snapshot of the reply as it stands without waiting for it to finish. readAll consumes
// the body, so a second collect on the same reply gets an empty body.
Reply collect(QNetworkReply* r)
{
    Reply reply;
    reply.finished = r->isFinished();
    reply.error = r->error();
    reply.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply.body = r->readAll();
    reply.contentType = r->rawHeader("Content-Type");
    reply.contentLength = r->rawHeader("Content-Length");
    reply.connection = r->rawHeader("Connection");
    reply.finalUrl = r->url();
    return reply;
}

// Waits for every reply; the timer is only there so a bug cannot hang the run.
void waitAll(const std::vector<QNetworkReply*>& replies)
{
    // A local loop is used so that only these replies, plus the timer, can end the wait. The
    // lambda captures left and loop by reference, which is sound because loop, its connection
    // context, dies before they do.
    QEventLoop loop;
    int left = int(replies.size());
    for (QNetworkReply* r : replies) {
        // A reply that is already finished has emitted finished before the connect and never would
        // again, so it is counted off here instead. With three replies and one done, left starts
        // at 2, and two later finished signals bring it to 0.
        if (r->isFinished())
            --left;
        else
            QObject::connect(r, &QNetworkReply::finished, &loop, [&] {
                if (--left == 0)
                    loop.quit();
            });
    }
    // Without this early return, exec would sit until the 30 s timer, because no signal is left to
    // quit it.
    if (left == 0)
        return;
    // When this fires, the test goes on with unfinished replies and fails on its finished or error
    // checks rather than hanging.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
}

class TestHttpServerTest : public ::testing::Test {
protected:
    // A server that cannot listen aborts the test here, before any request is built from its port.
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    QNetworkReply* start(
        const QByteArray& method, const QString& path, const QByteArray& body = {}, int transferTimeoutMs = 0)
    {
        QNetworkRequest request(QUrl(server.url(path)));
        request.setRawHeader("X-Probe", "probe value");
        // This policy makes the client follow the server's 302 to a relative Location on the same
        // http origin, which the redirect test depends on.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // Zero leaves the manager's own transfer timeout in place; only the silent-route test
        // passes a value.
        if (transferTimeoutMs > 0)
            request.setTransferTimeout(transferTimeoutMs);
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/plain"));
        // A custom "HEAD" would make the client wait for a body.
        QNetworkReply* r = method == "HEAD" ? network.head(request) : network.sendCustomRequest(request, method, body);
        // Each reply's lifetime is tied to the manager, so fixture tests never delete replies
        // themselves.
        r->setParent(&network);
        return r;
    }

    Reply fetch(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        QNetworkReply* r = start(method, path, body);
        waitAll({r});
        return collect(r);
    }

    // Members are destroyed in reverse order, so the manager and its replies go before the server
    // they are connected to.
    TestHttpServer server;
    QNetworkAccessManager network;
};

TEST_F(TestHttpServerTest, ServesRoutesAndLogsRequests)
{
    TestHttpServer::Response page;
    // The route's Content-Length of 999 is there to show that the server replaces it with the real
    // body length.
    page.headers = {{"Content-Type", "text/html; charset=Shift_JIS"}, {"X-Extra", "1"}, {"Content-Length", "999"}};
    page.body = "<html>\x83\x6A</html>";
    server.setRoute(QStringLiteral("/a/page.html"), page);

    EXPECT_TRUE(server.url(QStringLiteral("/x")).startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_NE(server.port(), 0);

    // The query string does not stop the route from matching, because routes are matched on the
    // path alone; the log keeps both forms.
    const Reply get = fetch("GET", QStringLiteral("/a/page.html?q=1&r=2"));
    ASSERT_TRUE(get.finished);
    EXPECT_EQ(get.error, QNetworkReply::NoError);
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.body, page.body);
    EXPECT_EQ(get.contentType, "text/html; charset=Shift_JIS");
    EXPECT_EQ(get.contentLength, QByteArray::number(page.body.size())); // the route's own is dropped
    EXPECT_EQ(get.connection.toLower(), "close");

    const Reply head = fetch("HEAD", QStringLiteral("/a/page.html"));
    EXPECT_EQ(head.error, QNetworkReply::NoError);
    EXPECT_TRUE(head.body.isEmpty());
    // A HEAD answer has no body but still announces the length a GET would get.
    EXPECT_EQ(head.contentLength, QByteArray::number(page.body.size()));

    const Reply post = fetch("POST", QStringLiteral("/a/page.html"), "name=value&more=1");
    EXPECT_EQ(post.status, 200);

    const QList<TestHttpServer::Request> log = server.requests();
    ASSERT_EQ(log.size(), 3);
    // Counting goes by path, not method, so GET, HEAD and POST on the same path make three.
    EXPECT_EQ(server.requestCount(QStringLiteral("/a/page.html")), 3);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/a/page.html?q=1&r=2");
    EXPECT_EQ(log[0].path, "/a/page.html");
    EXPECT_EQ(log[0].header("x-probe"), "probe value");
    EXPECT_EQ(log[0].header("X-PROBE"), "probe value");
    EXPECT_TRUE(log[0].header("X-Absent").isEmpty());
    EXPECT_FALSE(log[0].hasHeader("X-Absent"));
    EXPECT_EQ(log[1].method, "HEAD");
    EXPECT_EQ(log[2].method, "POST");
    EXPECT_EQ(log[2].body, "name=value&more=1");
}

TEST_F(TestHttpServerTest, UnknownPathIsNotFoundWithAPage)
{
    const Reply r = fetch("GET", QStringLiteral("/nowhere?x=1"));
    EXPECT_EQ(r.status, 404);
    EXPECT_TRUE(r.body.contains("404")) << r.body.toStdString();
    EXPECT_EQ(r.contentType, "text/html");
    // The 404 still counts toward the path's requests, keyed without the query.
    EXPECT_EQ(server.requestCount(QStringLiteral("/nowhere")), 1);
}

TEST_F(TestHttpServerTest, RedirectIsFollowedToTheTarget)
{
    TestHttpServer::Response jump;
    jump.redirectTo = QStringLiteral("/landing.html");
    server.setRoute(QStringLiteral("/jump"), jump);
    TestHttpServer::Response landing;
    landing.body = "landed";
    server.setRoute(QStringLiteral("/landing.html"), landing);

    // The client follows the redirect itself, so this single fetch produces two server requests,
    // one per path.
    const Reply r = fetch("GET", QStringLiteral("/jump"));
    EXPECT_EQ(r.error, QNetworkReply::NoError);
    EXPECT_EQ(r.body, "landed");
    EXPECT_EQ(r.finalUrl.path(), QStringLiteral("/landing.html"));
    EXPECT_EQ(server.requestCount(QStringLiteral("/jump")), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/landing.html")), 1);
}

TEST_F(TestHttpServerTest, ParallelConnectionsAreAllAnsweredAfterTheirDelay)
{
    TestHttpServer::Response slow;
    slow.delayMs = 150;
    slow.body = "slow";
    server.setRoute(QStringLiteral("/slow"), slow);
    TestHttpServer::Response fast;
    fast.body = "fast";
    server.setRoute(QStringLiteral("/fast"), fast);

    std::vector<QNetworkReply*> replies;
    // Odd indices 1, 3 and 5 ask for /slow and even ones for /fast, so each path gets three
    // requests in flight at once.
    for (int i = 0; i < 6; ++i)
        replies.push_back(start("GET", i % 2 ? QStringLiteral("/slow") : QStringLiteral("/fast")));
    waitAll(replies);

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Reply r = collect(replies[std::size_t(i)]);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.error, QNetworkReply::NoError);
        EXPECT_EQ(r.body, i % 2 ? "slow" : "fast");
    }
    EXPECT_EQ(server.requestCount(QStringLiteral("/slow")), 3);
    EXPECT_EQ(server.requestCount(QStringLiteral("/fast")), 3);
}

TEST_F(TestHttpServerTest, BodyCutShortIsAnErrorForTheClient)
{
    TestHttpServer::Response cut;
    cut.closeMidBody = true;
    // A 4000-byte body is announced in full but only partly sent, which the client sees as an
    // error with a short body.
    cut.body = QByteArray(4000, 'x');
    server.setRoute(QStringLiteral("/cut"), cut);

    const Reply r = fetch("GET", QStringLiteral("/cut"));
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.error, QNetworkReply::NoError);
    EXPECT_EQ(r.contentLength, "4000");
    EXPECT_LT(r.body.size(), 4000);
}

TEST_F(TestHttpServerTest, SilentRouteLeavesTheClientWaitingUntilTheServerGoes)
{
    TestHttpServer::Response silent;
    silent.neverAnswer = true;
    server.setRoute(QStringLiteral("/silent"), silent);

    // The client's own timeout ends the first request.
    QNetworkReply* timedOut = start("GET", QStringLiteral("/silent"), {}, 200);
    waitAll({timedOut});
    EXPECT_TRUE(timedOut->isFinished());
    EXPECT_NE(timedOut->error(), QNetworkReply::NoError);

    // The second one only ends because the server closes everything.
    QNetworkReply* pending = start("GET", QStringLiteral("/silent"));
    QEventLoop loop;
    QObject::connect(&server, &TestHttpServer::requestReceived, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // The second request may already be logged before the loop starts, and its signal would then
    // never come again, so the loop only runs when the count is still short.
    if (server.requestCount(QStringLiteral("/silent")) < 2)
        loop.exec();
    // Both requests were read even though neither was answered; the timed-out one counts too.
    ASSERT_EQ(server.requestCount(QStringLiteral("/silent")), 2);
    EXPECT_FALSE(pending->isFinished());

    // Closing drops the open connection, which is the only thing that can end the pending reply.
    server.close();
    waitAll({pending});
    EXPECT_TRUE(pending->isFinished());
    EXPECT_NE(pending->error(), QNetworkReply::NoError);
    EXPECT_FALSE(server.isListening());
}

TEST(TestHttpServerLifetime, DestroyedServerRefusesConnections)
{
    QString address;
    {
        // The server is destroyed at the end of this block, so its port is given up before the
        // request below is made.
        TestHttpServer server;
        ASSERT_TRUE(server.listen());
        address = server.url(QStringLiteral("/"));
    }
    QNetworkAccessManager network;
    QNetworkReply* r = network.get(QNetworkRequest(QUrl(address)));
    waitAll({r});
    EXPECT_EQ(r->error(), QNetworkReply::ConnectionRefusedError);
    // This reply was never given a parent here, so it is deleted explicitly.
    delete r;
}

} // namespace

int main(int argc, char** argv)
{
    // A QCoreApplication must exist before any test runs an event loop or the network manager.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
