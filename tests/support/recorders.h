#pragma once

#include "controls/kithooks.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"

#include <QList>
#include <QUrl>

// Each records, while it lives, what the application would otherwise show the user or hand
// to the desktop: the beeps, the addresses it opens (and opens none), the errors it presents.

class BeepRecorder
{
public:
    BeepRecorder()
    {
        kx::setBeepHook([this] { ++m_count; });
    }
    ~BeepRecorder() { kx::setBeepHook({}); }
    BeepRecorder(const BeepRecorder&) = delete;
    BeepRecorder& operator=(const BeepRecorder&) = delete;

    int count() const { return m_count; }

private:
    int m_count = 0;
};

class OpenedUrlRecorder
{
public:
    OpenedUrlRecorder()
    {
        kx::setOpenUrlHook([this](const QUrl& url) {
            m_urls << url;
            return true;
        });
    }
    ~OpenedUrlRecorder() { kx::setOpenUrlHook({}); }
    OpenedUrlRecorder(const OpenedUrlRecorder&) = delete;
    OpenedUrlRecorder& operator=(const OpenedUrlRecorder&) = delete;

    const QList<QUrl>& urls() const { return m_urls; }

private:
    QList<QUrl> m_urls;
};

class PresentedErrorRecorder
{
public:
    PresentedErrorRecorder()
    {
        kx::setErrorPresenter([this](const KXError& error) { m_errors << error; });
    }
    ~PresentedErrorRecorder() { kx::setErrorPresenter({}); }
    PresentedErrorRecorder(const PresentedErrorRecorder&) = delete;
    PresentedErrorRecorder& operator=(const PresentedErrorRecorder&) = delete;

    const QList<KXError>& errors() const { return m_errors; }

private:
    QList<KXError> m_errors;
};
