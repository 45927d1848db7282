/*
 * Keeps the reason as UTF-8 too, because what() hands out a pointer into storage that must live as
 * long as the exception.
 */
#include "kit/kxexception.h"

KXException::KXException(QString name, QString reason)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_what(m_reason.toUtf8())
{}
