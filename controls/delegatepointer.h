#pragma once

#include <QObject>
#include <QPointer>

// A delegate held without ownership. Delegates are interfaces whose optional methods have
// default implementations that report "not handled"; when the delegate is also a QObject, the
// pointer reads as null once that object is destroyed.
template <class Interface> class DelegatePointer
{
public:
    DelegatePointer& operator=(Interface* delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_isObject = !m_object.isNull();
        return *this;
    }

    Interface* get() const { return (m_isObject && m_object.isNull()) ? nullptr : m_delegate; }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
