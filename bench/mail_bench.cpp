// One mail with a 64 MiB attachment sent to the discarding loopback sink through VLSMTPMail,
// beside the floor: the same message bytes, composed into a file beforehand, uploaded by
// libcurl alone to the same sink in the same run. The delivery also reports how far the
// process's peak memory rose while it ran.
#include "app/mail/vlmailmanagerprogress.h"
#include "app/mail/vlmailmesage.h"
#include "app/mail/vlsmtpmail.h"
#include "bench/peakmemory.h"
#include "tests/support/smtpsink.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 attachmentSize = 64LL * 1024 * 1024;

// Members are destroyed in reverse order, so the folder, which deletes its files with itself, goes
// last, after the sink and the message.
struct Fixture
{
    QTemporaryDir folder;
    SmtpSink sink{u"discard"_s};
    VLMailMesage message;
    QString emlPath;

    Fixture()
    {
        const QString attachment = folder.filePath(u"Recording.bin"_s);
        QFile file(attachment);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (qint64 written = 0; written < attachmentSize; written += block.size()) {
            // The byte comes from its offset in the whole file, not in the block, so the blocks
            // differ from one another. Bits 24 to 31 of the product are kept: offset 1 gives
            // 0x9E3779B1 and so 0x9E, offset 2 gives 0x13C6EF362 and so 0x3C.
            for (qsizetype i = 0; i < block.size(); ++i)
                block[i] = char((written + i) * 2654435761u >> 24);
            file.write(block);
        }
        // Closing flushes the last buffered bytes, so the message composed below reads the whole
        // attachment.
        file.close();
        message.setSender(u"Bench <bench@example.org>"_s);
        message.setRecipients({u"sink@example.org"_s});
        message.setSubject(u"Recording"_s);
        message.setHtmlBody(u"<p>The recording.</p>"_s);
        message.setAttachments({attachment});
        emlPath = message.emlRepresentation().toLocalFile();
    }
};

// Built on the first call and then shared; both benchmarks call it before their loops, so
// composing the message is never timed.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_SendMail(benchmark::State& state)
{
    Fixture& f = fixture();
    SmtpAccount account;
    account.host = u"127.0.0.1"_s;
    account.port = f.sink.port();
    account.autoSettings = false;
    account.useSSL = false;
    qint64 growth = 0;
    for (auto _ : state) {
        // Starting a new peak in each iteration keeps one delivery's peak from hiding the next
        // one's.
        peakmemory::resetPeakResident();
        const qint64 before = peakmemory::peakResidentKiB();
        VLSMTPMail mail(account,
                        std::make_unique<VLMailManagerProgress>([] { return false; }, nullptr));
        if (!mail.send(f.message))
            state.SkipWithError(mail.lastError().toUtf8().constData());
        // The largest rise of the iterations is kept, not their sum.
        growth = std::max(growth, peakmemory::peakResidentKiB() - before);
    }
    state.counters["peak_growth_MiB"] = double(growth) / 1024;
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.emlPath).size());
}

// libcurl takes the returned count as the bytes delivered, and 0 as the end of the message.
size_t readFile(char* buffer, size_t size, size_t count, void* file)
{
    return fread(buffer, size, count, static_cast<FILE*>(file));
}

void BM_CurlUploadFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(f.sink.port());
    for (auto _ : state) {
        FILE* file = fopen(QFile::encodeName(f.emlPath).constData(), "rb");
        CURL* curl = curl_easy_init();
        // libcurl does not copy the list, so it is freed only after the transfer.
        curl_slist* rcpt = curl_slist_append(nullptr, "<sink@example.org>");
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, "<bench@example.org>");
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        // Without this option libcurl would not send a message body.
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
        // The option is read through variadic arguments, so the value must have exactly this type.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(QFileInfo(f.emlPath).size()));
        // A failure does not leave the loop body, so the cleanup below still runs.
        if (curl_easy_perform(curl) != CURLE_OK)
            state.SkipWithError("upload failed");
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(curl);
        fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.emlPath).size());
}

// Real time counts the waiting on the socket, which this thread's CPU time would leave out.
BENCHMARK(BM_SendMail)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CurlUploadFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
