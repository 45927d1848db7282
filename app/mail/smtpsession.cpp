/*
 * Sends one mail, or only logs in and says NOOP, through libcurl, going through an account's
 * connections in order. run() hands each attempt to runAttempt(), which sets up the session's one
 * curl handle, performs the transfer and sorts the outcome into a Result; NotConnected alone lets
 * the next attempt follow. Meanwhile curl's trace feeds a Conversation, the read callback draws on
 * the MimeStream, and the progress callback reports bytes and polls for cancelling. Afterwards the
 * Conversation, together with curl's code, yields the error text, the plain reason and the flags
 * behind the getters.
 */
#include "app/mail/smtpsession.h"

#include "app/mail/curllibrary.h"
#include "app/mail/mimestream.h"
#include "kit/strings.h"

#include <QSysInfo>
#include <QUrl>

#include <atomic>
#include <optional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

QString& testCertificateAuthority()
{
    static QString path;
    return path;
}

// Atomic, because it may be set while a session on another thread reads it; each attempt reads it
// once, during setup.
std::atomic<int> connectTimeoutSeconds{30};
// A transfer slower than this many bytes per second for lowSpeedSeconds is given up.
constexpr long lowSpeedLimit = 16;
// Catches a server that stalls after connecting, when the connect timeout no longer applies; curl
// then ends with CURLE_OPERATION_TIMEDOUT.
constexpr long lowSpeedSeconds = 60;
// The server's answer to a login whose user name or password it does not accept.
constexpr int credentialsInvalid = 535;

QByteArray envelopeAddress(const QString& address)
{
    // An empty address gives "<>", SMTP's null return path.
    return '<' + address.toUtf8() + '>';
}

// Failures that happen before a server has taken any part of a mail, so trying the next
// connection cannot send anything twice.
bool isConnectionFailure(CURLcode code)
{
    // Timeouts and send or receive errors can also strike late in a transfer, so runAttempt()
    // additionally checks that no MAIL was sent and no login accepted. A failed certificate check
    // is not listed: it ends the run instead of moving on to another, perhaps unencrypted,
    // connection.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        return true;
    default:
        return false;
    }
}

// What the server said in one attempt, followed through the client's protocol trace: only the
// server's lines are kept; of the client's lines only the command word is looked at, and none
// at all during a login, whose lines carry the credentials.
struct Conversation
{
    Conversation(const QStringList& recipients, const std::function<void()>& connected)
        : recipients(recipients)
        , connected(connected)
    {}

    // References, so the recipient list and the handler must outlive the transfer.
    const QStringList& recipients;
    const std::function<void()>& connected;
    QStringList refusedReplies;
    QStringList refused;
    QString lastRefusal;
    qint64 lastRefusalCode = 0;
    // The command the last refusal answered, and the last one sent before QUIT.
    QByteArray refusedCommand;
    QByteArray lastCommand;
    QByteArray command;
    bool inLogin = false;
    bool heardServer = false;
    bool toldConnected = false;
    bool loggedIn = false;
    bool credentialsRefused = false;
    bool mailStarted = false;
    bool dataStarted = false;
    bool accepted = false;
    qsizetype recipientIndex = 0;

    // Returns before looking at the line during a login, so no credentials reach the fields; of
    // the AUTH line itself, which may carry some, only the verb is kept.
    void clientLine(const QByteArray& line)
    {
        if (inLogin)
            return;
        // A command without arguments, such as DATA or QUIT, is a line of its own.
        const QByteArray verb = line.split(' ').constFirst().trimmed().toUpper();
        command = verb;
        // When MAIL is refused and the client then says QUIT, this still holds MAIL, so
        // plainReason() can see that the refusal ended the attempt.
        if (verb != "QUIT")
            lastCommand = verb;
        // These commands follow the greeting, EHLO and any STARTTLS, so the first of them shows
        // that the connection stands. With a login that is AUTH, and the flag keeps the later MAIL
        // from telling it again.
        if (!toldConnected && (verb == "AUTH" || verb == "MAIL" || verb == "NOOP")) {
            toldConnected = true;
            if (connected)
                connected();
        }
        if (verb == "AUTH")
            inLogin = true;
        else if (verb == "MAIL")
            mailStarted = true;
    }

    void serverLine(const QByteArray& rawLine)
    {
        heardServer = true;
        const QByteArray line = rawLine.trimmed();
        // Of "250-SIZE" and "250 HELP" only the second counts, as does a bare "250". Counting each
        // line as a reply would push recipientIndex past the recipient being answered.
        if (line.size() < 3 || (line.size() > 3 && line.at(3) == '-'))
            return; // a line of a longer reply; its last line follows
        const int code = line.left(3).toInt();
        // 334 asks for the next part of the login; another code ends it. 235 means accepted and
        // 535 refused credentials, while 454, say, sets neither flag.
        if (inLogin && code != 334) {
            inLogin = false;
            loggedIn = code == 235;
            credentialsRefused = code == credentialsInvalid;
        }
        if (code >= 400) {
            lastRefusal = QString::fromUtf8(line);
            lastRefusalCode = code;
            refusedCommand = command;
        }
        // Replies to RCPT come in the order of the recipients, so counting them finds the address.
        // For a, b, c answered 250, 550, 250, the index is 1 at the 550 and b is refused; accepted
        // ones must advance the index too.
        if (command == "RCPT") {
            if (code >= 400) {
                refusedReplies.append(QString::fromUtf8(line));
                if (recipientIndex < recipients.size())
                    refused.append(recipients.at(recipientIndex));
            }
            ++recipientIndex;
        } else if (command == "DATA") {
            // DATA is answered twice: 354 invites the text and sets dataStarted, then the reply
            // after the text decides. A 554 in place of the 354 leaves both flags false.
            if (dataStarted)
                accepted = code >= 200 && code < 300;
            dataStarted = dataStarted || code == 354;
        }
    }
};

int traceLines(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    auto* conversation = static_cast<Conversation*>(userData);
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    // The trace data is not null-terminated, and one call may carry several lines.
    const QByteArray text(data, static_cast<qsizetype>(size));
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (type == CURLINFO_HEADER_IN)
            conversation->serverLine(line);
        else
            conversation->clientLine(line);
    }
    return 0;
}

struct Transfer
{
    MimeStream* message;
    const std::function<bool()>& shouldCancel;
    const SmtpSession::ProgressHandler& progress;
};

// Curl takes a return of 0 as the end of the mail, so a failed read must abort; otherwise a
// truncated mail would go out as complete.
size_t readMessage(char* buffer, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    if (transfer->shouldCancel())
        return CURL_READFUNC_ABORT;
    const qint64 read = transfer->message->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

// Curl also calls this while it waits, so cancelling works before any of the mail is read. A
// return other than 0 ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int reportProgress(void* userData, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    auto* transfer = static_cast<Transfer*>(userData);
    if (transfer->progress && total > 0)
        transfer->progress(sent, total);
    return transfer->shouldCancel() ? 1 : 0;
}

// What failed on the client's side, in words where the user can act on it.
QString clientReason(const CurlLibrary& curl, CURLcode code, const char* errorText)
{
    const QString curlText =
        errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl.easyStrerror(code));
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return u"The SMTP server offers no encrypted connection (STARTTLS)."_s;
    case CURLE_PEER_FAILED_VERIFICATION:
        return u"The SMTP server's certificate is not trusted (%1)."_s.arg(curlText);
    default:
        return curlText;
    }
}

QString text(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

// The server's refusal of the command it answered last, in plain words with its answer.
QString refusalReason(const Conversation& conversation)
{
    const QByteArray& command = conversation.refusedCommand;
    const QString& answer = conversation.lastRefusal;
    if (command == "AUTH")
        return text(u"SMTPServerRefusedLogin"_s).arg(answer);
    if (command == "MAIL")
        return text(u"SMTPServerRefusedSender"_s).arg(answer);
    if (command == "RCPT") {
        const QString key = conversation.refused.size() == 1 ? u"SMTPServerRefusedRecipient"_s
                                                             : u"SMTPServerRefusedRecipients"_s;
        // Both values go in with one arg() call, so a "%1" inside an address or the server's
        // answer is not replaced.
        return text(key).arg(conversation.refused.join(u", "_s), answer);
    }
    if (command == "DATA")
        return text(u"SMTPServerRefusedMail"_s).arg(answer);
    // Covers a refused greeting, when no command was sent yet, as well as EHLO and STARTTLS.
    return text(u"SMTPServerRefusedConnection"_s).arg(answer);
}

// What went wrong in an attempt in plain words, the server's answer after them; empty where
// nothing did, or where the client's own error text tells it best.
QString plainReason(const Conversation& conversation, CURLcode code, const QString& host)
{
    // An accepted mail counts as sent even when curl failed afterwards. The first refusal's text
    // stands for all refused recipients; it exists, because serverLine() stores the reply before
    // the recipient.
    if (code == CURLE_OK || conversation.accepted) {
        if (conversation.refused.isEmpty())
            return {};
        return text(u"SMTPMailNotDeliveredTo"_s)
            .arg(conversation.refused.join(u", "_s), conversation.refusedReplies.first());
    }
    // A refusal the client went on from, such as a recipient's, is not why it failed.
    if (!conversation.lastRefusal.isEmpty() &&
        conversation.refusedCommand == conversation.lastCommand)
        return refusalReason(conversation);
    // Reached, for example, when a recipient was refused but the connection broke after DATA: the
    // lost connection is then the reason, not the 550.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return text(u"SMTPServerNotFound"_s).arg(host);
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return text(u"SMTPServerDidNotAnswer"_s).arg(host);
    default:
        return {};
    }
}

QByteArray urlOf(const SmtpAttempt& attempt)
{
    QUrl url;
    // Only implicit TLS has its own scheme; STARTTLS and plain connections share smtp and are told
    // apart by CURLOPT_USE_SSL.
    url.setScheme(attempt.security == SmtpAttempt::Security::ImplicitTls ? u"smtps"_s : u"smtp"_s);
    // Strict mode rejects a malformed host instead of repairing it, which leads to the empty
    // result below.
    url.setHost(attempt.host, QUrl::StrictMode);
    url.setPort(attempt.port);
    // The path is the name the client gives itself in EHLO.
    const QString name = QSysInfo::machineHostName();
    if (!name.isEmpty())
        url.setPath(u'/' + name);
    return url.isValid() && !url.host().isEmpty() ? url.toEncoded() : QByteArray();
}

} // namespace

SmtpSession::SmtpSession(std::function<bool()> shouldCancel, ProgressHandler progress)
    : m_library(CurlLibrary::loaded())
    , m_shouldCancel(std::move(shouldCancel))
    , m_progress(std::move(progress))
{
    if (m_library)
        m_curl = m_library->easyInit();
}

SmtpSession::~SmtpSession()
{
    if (m_library)
        m_library->easyCleanup(static_cast<CURL*>(m_curl));
}

void SmtpSession::setCertificateAuthorityForTesting(const QString& pemPath)
{
    testCertificateAuthority() = pemPath;
}

void SmtpSession::setConnectTimeoutForTesting(int seconds)
{
    connectTimeoutSeconds = seconds;
}

SmtpSession::Result SmtpSession::run(const QList<SmtpAttempt>& attempts, const QString& userName,
                                     const QString& password, const QString& sender,
                                     const QStringList& recipients, MimeStream* message)
{
    Result result = Result::NotConnected;
    m_lastError = u"No SMTP server to connect to."_s;
    m_reason.clear();
    // When no attempt connects, a server that answered says more than one that never did.
    std::optional<std::tuple<QString, qint64, QString>> answeredError;
    for (const SmtpAttempt& attempt : attempts) {
        result = runAttempt(attempt, userName, password, sender, recipients, message);
        // A refused login or a failed mail stops here too, so neither is repeated on another
        // connection.
        if (result != Result::NotConnected)
            return result;
        // Copied because the next runAttempt() overwrites these fields. If the first server greets
        // with 554 and the second cannot be reached, the 554 is what gets reported.
        if (m_serverAnswered && !answeredError)
            answeredError.emplace(m_lastError, m_lastReplyCode, m_reason);
    }
    if (answeredError)
        std::tie(m_lastError, m_lastReplyCode, m_reason) = *answeredError;
    return result;
}

SmtpSession::Result SmtpSession::runAttempt(const SmtpAttempt& attempt, const QString& userName,
                                            const QString& password, const QString& sender,
                                            const QStringList& recipients, MimeStream* message)
{
    m_lastReplyCode = 0;
    m_reason.clear();
    m_refused.clear();
    m_loggedIn = false;
    m_credentialsRefused = false;
    m_serverAnswered = false;
    const QByteArray url = urlOf(attempt);
    // Tested before the URL, which a bad port also makes invalid, so that the message names the
    // port and not the host.
    if (attempt.port < 1 || attempt.port > 65535) {
        m_lastError = u"The SMTP port %1 is not valid."_s.arg(attempt.port);
        return Result::NotConnected;
    }
    if (!m_library) {
        m_lastError = u"The mail library libcurl cannot be loaded."_s;
        return Result::NotConnected;
    }
    if (!m_curl || url.isEmpty()) {
        m_lastError = u"The SMTP server name \u201c%1\u201d is not valid."_s.arg(attempt.host);
        return Result::NotConnected;
    }

    const CurlLibrary& library = *m_library;
    CURL* curl = static_cast<CURL*>(m_curl);
    library.easyReset(curl);
    char errorText[CURL_ERROR_SIZE] = {};
    Conversation conversation(recipients, m_connected);
    Transfer transfer{message, m_shouldCancel, m_progress};
    // Curl copies string options, but keeps bare pointers to the error buffer, the recipient list
    // and the callback data, which must live until the transfer ends.
    library.easySetopt(curl, CURLOPT_URL, url.constData());
    library.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Each attempt closes its connection (QUIT) before it returns, while its trace still runs.
    library.easySetopt(curl, CURLOPT_FORBID_REUSE, 1L);
    library.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // CURLUSESSL_ALL makes curl fail when the server offers no STARTTLS, rather than go on
    // unencrypted and send the login in the open.
    library.easySetopt(curl, CURLOPT_USE_SSL,
                       attempt.security == SmtpAttempt::Security::Plain
                           ? static_cast<long>(CURLUSESSL_NONE)
                           : static_cast<long>(CURLUSESSL_ALL));
    const QByteArray authority = testCertificateAuthority().toLocal8Bit();
    if (!authority.isEmpty())
        library.easySetopt(curl, CURLOPT_CAINFO, authority.constData());
    library.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeoutSeconds));
    library.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, lowSpeedLimit);
    library.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    const QByteArray user = userName.toUtf8();
    const QByteArray secret = password.toUtf8();
    // Without a user name curl skips AUTH, and loggedIn() stays false.
    if (!user.isEmpty()) {
        library.easySetopt(curl, CURLOPT_USERNAME, user.constData());
        library.easySetopt(curl, CURLOPT_PASSWORD, secret.constData());
    }
    // Curl calls the debug function only in verbose mode; without it the Conversation would stay
    // empty and no reply would be known.
    library.easySetopt(curl, CURLOPT_VERBOSE, 1L);
    library.easySetopt(curl, CURLOPT_DEBUGFUNCTION, traceLines);
    library.easySetopt(curl, CURLOPT_DEBUGDATA, &conversation);
    library.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    library.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    library.easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const QByteArray from = envelopeAddress(sender);
    curl_slist* rcpt = nullptr;
    if (message) {
        for (const QString& recipient : recipients)
            rcpt = library.slistAppend(rcpt, envelopeAddress(recipient).constData());
        library.easySetopt(curl, CURLOPT_MAIL_FROM, from.constData());
        library.easySetopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        // Otherwise a single refused recipient would end the mail for all the others.
        library.easySetopt(curl, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
        library.easySetopt(curl, CURLOPT_UPLOAD, 1L);
        library.easySetopt(curl, CURLOPT_READFUNCTION, readMessage);
        library.easySetopt(curl, CURLOPT_READDATA, &transfer);
        // Lets curl announce the size to the server and gives reportProgress() its total.
        library.easySetopt(curl, CURLOPT_INFILESIZE_LARGE,
                           static_cast<curl_off_t>(message->size()));
    } else {
        library.easySetopt(curl, CURLOPT_NOBODY, 1L);
        library.easySetopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    }

    const CURLcode code = library.easyPerform(curl);
    library.slistFreeAll(rcpt);
    // The handle must not keep pointers into this frame.
    library.easyReset(curl);

    m_loggedIn = conversation.loggedIn;
    m_credentialsRefused = conversation.credentialsRefused;
    m_serverAnswered = conversation.heardServer;
    m_refused = conversation.refused;
    m_lastReplyCode = conversation.lastRefusalCode;
    // The client's reason comes first, when it failed; the server's refusals follow.
    QStringList lines;
    // A stream that failed to read knows the cause, while curl would only report an aborted
    // callback.
    if (message && !message->error().isEmpty())
        lines.append(message->error());
    else if (code != CURLE_OK)
        lines.append(clientReason(library, code, errorText));
    QStringList replies = conversation.refusedReplies;
    // The last refusal is often a recipient's and already listed.
    if (!conversation.lastRefusal.isEmpty() && !replies.contains(conversation.lastRefusal))
        replies.append(conversation.lastRefusal);
    // smtpStatusForError() looks for this exact prefix followed by the code.
    for (const QString& reply : replies)
        lines.append(u"SmtpCmdResp: "_s + reply);
    m_lastError = lines.join(u'\n');
    m_reason = plainReason(conversation, code, attempt.host);

    // Comes first, so that a connection lost after the server took the mail, or a late cancel,
    // does not report it as unsent and invite a second sending.
    if (code == CURLE_OK || conversation.accepted)
        return Result::Done;
    if (code == CURLE_ABORTED_BY_CALLBACK || m_shouldCancel())
        return Result::Cancelled;
    if (code == CURLE_LOGIN_DENIED)
        return Result::LoginDenied;
    // A receive error before login lets run() try the next connection; the same error after MAIL
    // becomes Failed, since the server may already have the mail.
    if (isConnectionFailure(code) && !conversation.mailStarted && !conversation.loggedIn)
        return Result::NotConnected;
    return Result::Failed;
}
