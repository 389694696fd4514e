#pragma once

#include "orva/utility/orva_VectorSet.h"

namespace orva
{
/** One notification about to be delivered to each listener of an owner. */
template <typename Owner, typename Listener>
class AbstractNotification
{
public:
    virtual ~AbstractNotification() = default;
    virtual void dispatch (const Owner* owner, Listener& listener) const = 0;
};

template <typename Owner, typename Listener, typename Argument,
          void (Listener::*method) (const Owner*, Argument)>
class UnaryNotification : public AbstractNotification<Owner, Listener>
{
public:
    explicit UnaryNotification (Argument a) : argument (a) {}

    void dispatch (const Owner* owner, Listener& listener) const override
    {
        (listener.*method) (owner, argument);
    }

private:
    Argument argument;
};

template <typename Owner, typename Listener, void (Listener::*method) (const Owner*)>
class NullaryNotification : public AbstractNotification<Owner, Listener>
{
public:
    void dispatch (const Owner* owner, Listener& listener) const override
    {
        (listener.*method) (owner);
    }
};

/** The standard listener list, a base of its owner.

    Delivery is synchronous on the calling thread. The walk reads the live set by
    index and re-reads its size before every call, so a listener may remove itself
    (the one after it is then skipped in that pass) without the walk running off
    the end. No lock: one thread at a time changes and walks the set.
*/
template <typename Owner, typename Listener,
          typename Notification = AbstractNotification<Owner, Listener>>
class Notifier
{
public:
    Notifier() = default;
    virtual ~Notifier() = default;

    void addListener (Listener* listener)
    {
        listeners.insertIfNotContained (listener);
        listenerAdded (listener);
    }

    void removeListener (Listener* listener)
    {
        listeners.removeIfContained (listener);
        listenerRemoved (listener);
    }

    int getNumListeners() const { return listeners.size(); }

    void notify (const Notification& notification) const
    {
        for (int i = 0; i < listeners.size(); ++i)
            notification.dispatch (static_cast<const Owner*> (this), *listeners[i]);
    }

protected:
    virtual void listenerAdded (Listener*) const {}
    virtual void listenerRemoved (Listener*) const {}

    const VectorSet<Listener*>& getListeners() const { return listeners; }

private:
    VectorSet<Listener*> listeners;
};

/** The lighter listener list: calls one bound listener method with two arguments. */
template <typename Listener, typename First, typename Second,
          void (Listener::*method) (First, Second)>
class SimpleNotifier
{
public:
    SimpleNotifier() = default;
    virtual ~SimpleNotifier() = default;

    void addListener (Listener* listener)
    {
        listeners.insertIfNotContained (listener);
        updateListener (*listener);
    }

    void removeListener (Listener* listener) { listeners.removeIfContained (listener); }

    int getNumListeners() const { return listeners.size(); }

    void notify (First first, Second second) const
    {
        for (int i = 0; i < listeners.size(); ++i)
            (listeners[i]->*method) (first, second);
    }

protected:
    /** Brings a newly added listener up to date with the owner's state. */
    virtual void updateListener (Listener&) const {}

    const VectorSet<Listener*>& getListeners() const { return listeners; }

private:
    VectorSet<Listener*> listeners;
};
} // namespace orva
